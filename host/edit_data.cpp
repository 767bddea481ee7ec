/*
 * Builds a zeroed EditData record around a text, optionally scrambled, and reads the text back.
 */
#include "host/edit_data.h"

#include <cstring>

#include "host/scramble.h"

namespace tenrek::host {

EditDataRecord::EditDataRecord(std::string_view text, bool encrypted)
    : size_(text.size() + kEditDataFixedSize) {
  // Storage is rounded up to whole max_align_t words: with 16-byte words, 45 bytes take 3 words.
  // The zero fill supplies the text's terminator.
  storage_.resize((size_ + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
  std::memset(storage_.data(), 0, storage_.size() * sizeof(std::max_align_t));
  EditData* data = get();
  data->word24 = 32;
  data->word26 = 32;
  data->textLength = static_cast<int32_t>(text.size());
  data->encrypted = encrypted ? 1 : 0;
  char* stored = EditDataText(data);
  std::memcpy(stored, text.data(), text.size());
  if (encrypted) ScrambleBlock(kPassPhrase, stored, text.size());
}

std::string StoredProgramText(const EditData& data, std::size_t limit) {
  // A zero or negative stored length gives an empty text.
  if (data.textLength <= 0) return {};
  const auto length = static_cast<std::size_t>(data.textLength);
  std::string text(EditDataText(&data), length);
  if (data.encrypted != 0) ScrambleBlock(kPassPhrase, text.data(), length);
  if (text.size() > limit) text.resize(limit);
  return text;
}

}  // namespace tenrek::host
