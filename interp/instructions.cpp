/*
 * Implements the opcode table lookups and the heap blocks that hold a line's compiled code. A
 * block is an 8-byte header, then room for instructions, then room for entries, then, optionally,
 * the address of the block it replaced. Replace fills the current block in place when it is roomy
 * and has space. Otherwise it allocates a roomy block and chains the old one to it, so instruction
 * addresses that targets kept stay valid. Free walks that chain, and Trim rebuilds the code as a
 * single exact-size block.
 */
#include "interp/instructions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>

#include "interp/program.h"

namespace tenrek {
namespace {

struct OpcodeInfo {
  std::string_view name;
  Payload payload;
  std::string_view description;
};

// The table is expanded from the same macro list as the Opcode enum, so the enum's value indexes
// its row.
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

// Once the line is found, `target` is non-null and the slot after holds the line pointer; until
// then that slot holds the plain lineNumber.
int32_t KeptLineNumber(const Instruction* keep) {
  return keep->target != nullptr ? keep[1].line->number : int32_t{keep[1].lineNumber};
}

// A LineCode keeps its entries latest first, so they are reversed back to the builder's
// earliest-first order.
CodeBuilder::CodeBuilder(const LineCode& code)
    : code_(code.begin(), code.end()), checkEvery_(code.CheckEvery()) {
  const std::span<const Entry> entries = code.Entries();
  entries_.assign(entries.rbegin(), entries.rend());
}

void CodeBuilder::Append(const Instruction& instruction) {
  // Checking before the push keeps the size within kMaxInstructions, which also fits the header's
  // 16-bit size field.
  if (code_.size() >= kMaxInstructions) throw std::length_error("a line's code is past its limit");
  code_.push_back(instruction);
}

LineCode::LineCode(const CodeBuilder& built, uint32_t stamp)
    : block_(Allocate(built, stamp, nullptr, false)) {}

LineCode::Block* LineCode::Allocate(const CodeBuilder& built, uint32_t stamp, Block* outgrown,
                                    bool roomy) {
  // The header's entries field is 13 bits wide, so no more than 8191 entries fit.
  if (built.Entries().size() > kMaxEntries)
    throw std::length_error("a line's code is past its limit");
  const Block header{stamp,
                     static_cast<uint16_t>(built.size()),
                     static_cast<uint16_t>(built.Entries().size()),
                     static_cast<uint16_t>(built.CheckEvery() ? 1 : 0),
                     static_cast<uint16_t>(outgrown != nullptr ? 1 : 0),
                     static_cast<uint16_t>(roomy ? 1 : 0)};
  // The header is built first because BytesOf derives the block's room from size, entries and
  // roomy. For example, a roomy block with 9 instructions and 3 entries gets room for 16
  // instructions and bit_ceil(max(3, 4)) = 4 entries. With an outgrown pointer of 8 bytes, that is
  // 8 + 192 + 16 + 8 = 224 bytes.
  Block* const block = new (::operator new(BytesOf(header))) Block(header);
  PlaceCode(block, built);
  if (outgrown != nullptr) KeepOutgrown(block, outgrown);
  return block;
}

void LineCode::PlaceCode(Block* block, const CodeBuilder& built) {
  std::copy(built.begin(), built.end(), Code(block));
  // Kept the latest first, as a search for an entry is likeliest to want.
  const std::span<const Entry> entries = built.Entries();
  std::copy(entries.rbegin(), entries.rend(), EntriesOf(block));
}

void LineCode::KeepOutgrown(Block* block, const Block* outgrown) {
  // The address is copied as bytes because it follows 4-byte entries and need not be aligned for a
  // pointer.
  const auto bits = reinterpret_cast<std::uintptr_t>(outgrown);
  std::memcpy(OutgrownPlace(block), &bits, sizeof bits);
}

void LineCode::Fill(Block* block, const CodeBuilder& built) {
  // Changing size and entries moves OutgrownPlace, so the address is written again at its new
  // place.
  Block* const outgrown = OutgrownOf(block);  // read before the entries' place moves
  block->size = static_cast<uint16_t>(built.size());
  block->entries = static_cast<uint16_t>(built.Entries().size());
  PlaceCode(block, built);
  if (outgrown != nullptr) KeepOutgrown(block, outgrown);
}

LineCode::Block* LineCode::OutgrownOf(const Block* block) {
  if (block->outgrown == 0) return nullptr;
  std::uintptr_t bits = 0;
  std::memcpy(&bits, OutgrownPlace(block), sizeof bits);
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

void LineCode::Replace(const CodeBuilder& built) {
  if (block_ != nullptr && Fits(*block_, built)) {
    // Grown in place: the instructions it held stay where they were.
    Fill(block_, built);
    return;
  }
  // The replacement stays current under the same stamp as the old block; with no block yet, the
  // stamp is 0.
  const uint32_t stamp = block_ != nullptr ? block_->stamp : 0;
  // Instructions in a block may be kept targets: it is kept, unless it
  // holds none.
  Block* const outgrown = block_ != nullptr && block_->size != 0 ? block_ : nullptr;
  Block* const replacement = Allocate(built, stamp, outgrown, true);
  // An empty old block is freed here, since no target can point into it; when no block exists,
  // Free does nothing.
  if (outgrown == nullptr) Free(block_);
  block_ = replacement;
}

std::span<const Entry> LineCode::Entries() const {
  if (block_ == nullptr) return {};
  return {EntriesOf(block_), block_->entries};
}

void LineCode::Trim() {
  // An exact block with no chain is already as small as it can be.
  if (block_ == nullptr || (block_->outgrown == 0 && block_->roomy == 0)) return;
  // CodeBuilder(*this) copies this code's instructions and entries. It must be built before Free
  // releases them.
  Block* const trimmed = Allocate(CodeBuilder(*this), block_->stamp, nullptr, false);
  Free(block_);
  block_ = trimmed;
}

std::size_t LineCode::Bytes() const {
  std::size_t bytes = 0;
  // Every block in the outgrown chain still holds heap memory, so each one is counted.
  for (const Block* block = block_; block != nullptr; block = OutgrownOf(block)) {
    bytes += BytesOf(*block);
  }
  return bytes;
}

}  // namespace tenrek
