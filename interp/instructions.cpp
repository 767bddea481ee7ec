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
  const Block empty{stamp, 0, 0, 0, checkEvery ? kCheckEvery : uint8_t{0}};
  // Room for a short line's code and its two entries.
  block_ = Allocate((8 * sizeof(Instruction) + 2 * sizeof(Entry)) / kUnit, empty, nullptr);
}

LineCode::Block* LineCode::Allocate(std::size_t room, const Block& from, Block* outgrown) {
  void* const memory = ::operator new(sizeof(Block) + room * kUnit);
  const auto flags = static_cast<uint8_t>((from.flags & kCheckEvery) | (outgrown ? kOutgrown : 0));
  Block* const block =
      new (memory) Block{from.stamp, from.size, from.entries, static_cast<uint16_t>(room), flags};
  std::copy_n(Code(&from), from.size, Code(block));
  std::copy_n(EntriesOf(&from), from.entries, EntriesOf(block));
  if (outgrown != nullptr) {
    const auto bits = reinterpret_cast<std::uintptr_t>(outgrown);
    std::byte* const end = reinterpret_cast<std::byte*>(block + 1) + room * kUnit;
    std::memcpy(end - sizeof bits, &bits, sizeof bits);
  }
  return block;
}

LineCode::Block* LineCode::OutgrownOf(const Block* block) {
  if ((block->flags & kOutgrown) == 0) return nullptr;
  std::uintptr_t bits = 0;
  const std::byte* const end = reinterpret_cast<const std::byte*>(block + 1) + block->room * kUnit;
  std::memcpy(&bits, end - sizeof bits, sizeof bits);
  return reinterpret_cast<Block*>(bits);
}

void LineCode::Free(Block* block) {
  while (block != nullptr) {
    Block* const outgrown = OutgrownOf(block);
    block->~Block();
    ::operator delete(block);
    block = outgrown;
  }
}

void LineCode::Reserve(std::size_t units) {
  if (block_ == nullptr) *this = LineCode(0, false);
  if (UnitsUsed(*block_) + units <= block_->room) return;
  // Instructions in a block may be kept targets: it is kept, unless it
  // holds none.
  Block* const outgrown = block_->size != 0 ? block_ : nullptr;
  const std::size_t needed = UnitsUsed(*block_) - PointerUnits(*block_) + units +
                             (outgrown != nullptr ? kPointerUnits : 0);
  const std::size_t limit = kMaxInstructions * sizeof(Instruction) / kUnit;
  if (needed > limit) throw std::length_error("a line's code is past its limit");
  Block* const larger =
      Allocate(std::min(std::max(needed, 2 * std::size_t{block_->room}), limit), *block_, outgrown);
  if (outgrown == nullptr) Free(block_);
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
  Block* const trimmed = Allocate(UnitsUsed(*block_) - PointerUnits(*block_), *block_, nullptr);
  Free(block_);
  block_ = trimmed;
}

std::size_t LineCode::Bytes() const {
  std::size_t bytes = 0;
  for (const Block* block = block_; block != nullptr; block = OutgrownOf(block)) {
    bytes += sizeof(Block) + block->room * kUnit;
  }
  return bytes;
}

}  // namespace tenrek
