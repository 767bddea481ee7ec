// An EditData record as the setup dialog stores it: the header words of a
// new object, the text at offset 36 with its terminator, L + 40 bytes in
// all, the text scrambled and the flag set when encryption is chosen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/host_api.h"

namespace tenrek::host {

class EditDataRecord {
 public:
  EditDataRecord(std::string_view text, bool encrypted);

  EditData* get() { return reinterpret_cast<EditData*>(storage_.data()); }
  std::size_t size() const { return size_; }

 private:
  std::vector<std::max_align_t> storage_;
  std::size_t size_ = 0;
};

// The stored program text, plain, cut to its first `limit` characters.
// A scrambled text is unscrambled whole first: its scrambling depends on
// its full length.
std::string StoredProgramText(const EditData& data, std::size_t limit);

}  // namespace tenrek::host
