#include "interp/instructions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

namespace tenrek {
namespace {

struct OpcodeInfo {
  std::string_view name;
  Payload payload;
  std::string_view description;
};

constexpr std::array<OpcodeInfo, kOpcodeCount> kOpcodeInfo = {{
#define TENREK_OPCODE_INFO(name, payload, numbers, texts, checked, doc) \
  {#name, Payload::payload, doc},
    TENREK_INSTRUCTIONS(TENREK_OPCODE_INFO)
#undef TENREK_OPCODE_INFO
}};

}  // namespace

std::string_view OpcodeName(Opcode op) { return kOpcodeInfo[static_cast<std::size_t>(op)].name; }

Payload OpcodePayload(Opcode op) { return kOpcodeInfo[static_cast<std::size_t>(op)].payload; }

std::string_view OpcodeDescription(Opcode op) {
  return kOpcodeInfo[static_cast<std::size_t>(op)].description;
}

LineCode::LineCode(uint64_t stamp, bool checkEvery) {
  const Block empty{stamp, nullptr, 0, 0, 0, checkEvery};
  // Room for a short line's code and its two entries.
  block_ = Allocate((8 * sizeof(Instruction) + 2 * sizeof(Entry)) / kUnit, empty);
}

LineCode::Block* LineCode::Allocate(std::size_t room, const Block& from) {
  void* const memory = ::operator new(sizeof(Block) + room * kUnit);
  Block* const block = new (memory) Block(from);
  block->outgrown = nullptr;
  block->room = static_cast<uint16_t>(room);
  std::copy_n(Code(&from), from.size, Code(block));
  std::copy_n(EntriesOf(&from), from.entries, EntriesOf(block));
  return block;
}

void LineCode::Free(Block* block) {
  while (block != nullptr) {
    Block* const outgrown = block->outgrown;
    block->~Block();
    ::operator delete(block);
    block = outgrown;
  }
}

void LineCode::Reserve(std::size_t units) {
  if (block_ == nullptr) *this = LineCode(0, false);
  const std::size_t needed = UnitsUsed(*block_) + units;
  if (needed <= block_->room) return;
  if (needed * kUnit > kMaxInstructions * sizeof(Instruction)) {
    throw std::length_error("a line's code is past its limit");
  }
  const std::size_t limit = kMaxInstructions * sizeof(Instruction) / kUnit;
  Block* const larger =
      Allocate(std::min(std::max(needed, 2 * std::size_t{block_->room}), limit), *block_);
  if (block_->size == 0) {
    Free(block_);
  } else {
    larger->outgrown = block_;  // instructions in it may be kept targets
  }
  block_ = larger;
}

void LineCode::Append(const Instruction& instruction) {
  Reserve(sizeof(Instruction) / kUnit);
  Code(block_)[block_->size++] = instruction;
}

void LineCode::AddEntry(Entry entry) {
  Reserve(sizeof(Entry) / kUnit);
  ++block_->entries;
  EntriesOf(block_)[0] = entry;
}

std::span<const Entry> LineCode::Entries() const {
  if (block_ == nullptr) return {};
  return {EntriesOf(block_), block_->entries};
}

void LineCode::Trim() {
  if (block_ == nullptr) return;
  Block* const trimmed = Allocate(UnitsUsed(*block_), *block_);
  Free(block_);
  block_ = trimmed;
}

std::size_t LineCode::Bytes() const {
  std::size_t bytes = 0;
  for (const Block* block = block_; block != nullptr; block = block->outgrown) {
    bytes += sizeof(Block) + block->room * kUnit;
  }
  return bytes;
}

}  // namespace tenrek
