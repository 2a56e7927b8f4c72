#pragma once
// The two message files (Message and SkillLvMsg): an index of (number, record) pairs sorted
// at load, and a data file of 260-byte records read one at a time through a one-record cache.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct MessageIndexEntry {
  int32_t Number = 0, Record = 0;
};

// Entries sorted by number, equal numbers in file order (insertion sort, as the game does).
std::vector<MessageIndexEntry> ParseMessageIndex(std::span<const uint8_t> bytes);
// The one verdict on a message index, shared by the game and `meridian-tool check`: "" when it
// is whole, else what is wrong (no entries, a cut entry, entries pointing past the texts, texts
// no entry reaches: an index cut short). `dat_size` is the size of its texts file, nullopt when
// that cannot be opened; `dat_name` names it in the verdict.
std::string MessageIndexProblem(std::span<const uint8_t> idx, std::optional<uint64_t> dat_size,
                                const std::string& dat_name);
// Binary search as the game does it: any one of equal numbers; −1 when absent.
int FindMessageEntry(const std::vector<MessageIndexEntry>& index, int32_t number);

class MessageFile {
 public:
  MessageFile() = default;
  ~MessageFile();
  MessageFile(const MessageFile&) = delete;
  MessageFile& operator=(const MessageFile&) = delete;

  // Opens "<base>.idx" and "<base>.dat" of the game root; missing files give empty texts.
  void Open(const std::string& base);
  void Close();
  // The text of a message (Big5), "" when the index lacks it or its record is not in the file.
  const char* Get(int32_t number) const;
  size_t Count() const { return index_.size(); }
  const std::vector<MessageIndexEntry>& Index() const { return index_; }

 private:
  std::string name_;
  // The index problem last told: the files are opened again at each new game, and a damaged
  // index is told once.
  std::string problem_said_;
  std::FILE* data_ = nullptr;
  uint64_t data_size_ = 0;
  std::vector<MessageIndexEntry> index_;
  // The one record last read: reading a text changes nothing a caller can see.
  mutable int32_t cached_number_ = 0;
  bool to_utf8_ = false;  // Big5 texts of the root in a run of UTF-8 texts
  mutable char cached_[257] = {};
};

// The game root's two message files, opened again at each new game and each language.
struct GameTexts {
  MessageFile Message;
  MessageFile SkillLvMsg;
  void Open();
};

// A message with its first "%d" replaced by a number (a text without one is left as it is): the
// texts come from data and packs, so they are never handed to printf.
std::string MessageWithNumber(const char* text, int64_t value);

// The record layout, for writers: 4 bytes not read, then 256 bytes of NUL-terminated text.
constexpr size_t kMessageRecordSize = 260;
std::vector<uint8_t> BuildMessageFiles(const std::vector<std::pair<int32_t, std::string>>& texts,
                                       std::vector<uint8_t>* index);
