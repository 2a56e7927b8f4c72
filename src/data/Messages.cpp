/*
 * Loads the two message files and answers text lookups. ParseMessageIndex turns the .idx bytes
 * into a stably sorted list of (number, record) pairs. Open keeps that list, the open .dat handle
 * and its size, and judges the index once through MessageIndexProblem. Get binary-searches a
 * number and reads its 260-byte record into a one-record cache, converting Big5 to UTF-8 when the
 * run needs it. BuildMessageFiles writes the same layout back.
 */
#include "data/Messages.h"

#include <cstring>

#include "platform/Big5.h"
#include "platform/Endian.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/TextBreak.h"

using namespace platform;

std::vector<MessageIndexEntry> ParseMessageIndex(std::span<const uint8_t> bytes) {
  std::vector<MessageIndexEntry> v;
  v.reserve(bytes.size() / 8);
  // Bytes past the last whole 8-byte entry are skipped, so 20 bytes give two entries.
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    MessageIndexEntry e{LoadI32(bytes.data() + i), LoadI32(bytes.data() + i + 4)};
    // Insertion sort: an entry goes after every entry with a number not above its own.
    size_t at = v.size();
    v.push_back(e);
    // The strict > keeps equal numbers in file order: entries (5,a), (3,b), (5,c) end as (3,b),
    // (5,a), (5,c).
    while (at > 0 && v[at - 1].Number > e.Number) {
      v[at] = v[at - 1];
      --at;
    }
    v[at] = e;
  }
  return v;
}

int FindMessageEntry(const std::vector<MessageIndexEntry>& index, int32_t number) {
  int low = 0, high = static_cast<int>(index.size()) - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int32_t n = index[static_cast<size_t>(middle)].Number;
    if (n == number) return middle;
    if (number < n)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return -1;
}

MessageFile::~MessageFile() {
  Close();
}

void MessageFile::Close() {
  if (data_) std::fclose(data_);
  data_ = nullptr;
  data_size_ = 0;
  index_.clear();
  // After Close the cache claims number 0 with an empty text, so Get(0) returns "" until another
  // number has been read.
  cached_number_ = 0;
  cached_[0] = 0;
}

std::string MessageIndexProblem(std::span<const uint8_t> idx, std::optional<uint64_t> dat_size,
                                const std::string& dat_name) {
  const auto index = ParseMessageIndex(idx);
  std::string problems;
  auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
  if (index.empty()) add("it holds no entries; every text is empty");
  if (idx.size() % 8 != 0)
    add(std::to_string(idx.size() % 8) + " bytes after its last whole entry are ignored");
  if (!dat_size) {
    if (!index.empty()) add("its data file " + dat_name + " cannot be opened; every text is empty");
    return problems;
  }
  // Only whole records count: a 530-byte file holds 2 records, and an entry pointing at record 2
  // lies outside.
  const uint64_t records = *dat_size / kMessageRecordSize;
  size_t outside = 0;
  const MessageIndexEntry* first = nullptr;
  for (const MessageIndexEntry& e : index)
    if (e.Record < 0 || static_cast<uint64_t>(e.Record) >= records) {
      if (!first) first = &e;
      ++outside;
    }
  if (outside)
    add(std::to_string(outside) + " of its " + std::to_string(index.size()) +
        " entries point outside the " + std::to_string(records) + " records of " + dat_name +
        " (message " + std::to_string(first->Number) + " to record " +
        std::to_string(first->Record) + "); their texts are empty");
  // Every text is reached by one entry; fewer entries than texts is an index cut short.
  if (!index.empty() && index.size() < records)
    add("it reaches " + std::to_string(index.size()) + " of the " + std::to_string(records) +
        " texts of " + dat_name + "; it is cut short");
  return problems;
}

void MessageFile::Open(const std::string& base) {
  Close();
  name_ = base;
  if (!GameRoot) return;
  auto idx = GameRoot->ReadAll(base + ".idx");
  if (idx) index_ = ParseMessageIndex(*idx);
  if (auto path = GameRoot->Resolve(base + ".dat")) {
    std::string error;
    data_ = platform::OpenFileForReading(*path, &error);
    if (!data_) platform::LogProblem("data: %s\n", error.c_str());
    // A size that ftell cannot give (−1) counts as 0, so every later Get finds its record outside
    // and returns "".
    if (data_ && std::fseek(data_, 0, SEEK_END) == 0) {
      const long size = std::ftell(data_);
      data_size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
    }
  }
  // A language pack without these texts: the root's Big5, converted for the run as read.
  to_utf8_ =
      GameRoot->Encoding() == platform::TextEncoding::kUtf8 && !GameRoot->FromPack(base + ".dat");
  if (!idx) return;
  // A damaged index is told once, here, not at each text it cannot give.
  const std::string problem = MessageIndexProblem(
      *idx, data_ ? std::optional<uint64_t>(data_size_) : std::nullopt, base + ".dat");
  // problem_said_ survives Close, so reopening the same damaged files logs nothing. A whole index
  // clears it, so damage that comes back is logged again.
  if (!problem.empty() && problem != problem_said_)
    platform::LogProblem("data: %s.idx is damaged: %s\n", base.c_str(), problem.c_str());
  problem_said_ = problem;
}

std::string MessageWithNumber(const char* text, int64_t value) {
  std::string s = text ? text : "";
  const size_t at = s.find("%d");
  return at == std::string::npos ? s : s.replace(at, 2, std::to_string(value));
}

const char* MessageFile::Get(int32_t number) const {
  if (number == cached_number_) return cached_;
  cached_number_ = number;
  cached_[0] = 0;
  const int at = FindMessageEntry(index_, number);
  if (at < 0 || !data_) return cached_;
  const int32_t record = index_[static_cast<size_t>(at)].Record;
  // The cast through uint32 keeps a negative record from giving a negative offset; the record < 0
  // test below still turns it away.
  const uint64_t offset = static_cast<uint64_t>(static_cast<uint32_t>(record)) * kMessageRecordSize;
  // Records outside the data file were reported when the index was opened.
  if (record < 0 || offset + kMessageRecordSize > data_size_) return cached_;
  uint8_t rec[kMessageRecordSize];
  if (std::fseek(data_, static_cast<long>(offset), SEEK_SET) != 0 ||
      std::fread(rec, 1, sizeof rec, data_) != sizeof rec) {
    platform::LogProblem("data: %s.dat: record %d of message %d cannot be read\n", name_.c_str(),
                         record, number);
    // The failed number stays cached with an empty text, so asking for it again returns "" without
    // another read.
    return cached_;
  }
  std::memcpy(cached_, rec + 4, 256);
  // Byte 256 is forced to NUL, so a record whose 256 text bytes hold no terminator still ends
  // inside the buffer.
  cached_[256] = 0;
  if (to_utf8_) {
    const std::string utf8 = platform::Big5ToUtf8(cached_);
    size_t n = 0;
    while (n < utf8.size()) {
      const size_t len = platform::CharBytes(platform::TextEncoding::kUtf8, utf8, n);
      // The cut stops at a whole character, so no character is split: if each one converts to 3
      // bytes, 85 of them (255 bytes) fit and the 86th (258) does not.
      if (n + len > 256) break;
      n += len;
    }
    std::memcpy(cached_, utf8.data(), n);
    cached_[n] = 0;
  }
  return cached_;
}

void GameTexts::Open() {
  Message.Open("Data\\Message");
  SkillLvMsg.Open("Data\\SkillLvMsg");
}

std::vector<uint8_t> BuildMessageFiles(const std::vector<std::pair<int32_t, std::string>>& texts,
                                       std::vector<uint8_t>* index) {
  std::vector<uint8_t> data(texts.size() * kMessageRecordSize, 0);
  index->assign(texts.size() * 8, 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    // Entry i points at record i, so texts are stored in input order and ParseMessageIndex sorts
    // the numbers at load.
    StoreU32(index->data() + 8 * i, static_cast<uint32_t>(texts[i].first));
    StoreU32(index->data() + 8 * i + 4, static_cast<uint32_t>(i));
    // At most 255 bytes go into the zero-filled record, so the text keeps a NUL before byte 256;
    // its first 4 bytes stay zero.
    std::memcpy(data.data() + i * kMessageRecordSize + 4, texts[i].second.data(),
                std::min<size_t>(texts[i].second.size(), 255));
  }
  return data;
}
