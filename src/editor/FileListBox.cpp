/*
 * Lists the entries of one game-root folder, or a list handed in, and lets the user scroll, pick
 * one and confirm or cancel. Open reads the folder and passes the names to SetEntries, which sorts
 * them and resets the scroll, selection and Result. Scroll and Selected together point at one
 * entry, and every change to them ends in Choose so that Chosen stays in step. Each frame the
 * caller runs Update for timed scrolling and then Draw. LeftPress arms an arrow, and LeftRelease
 * disarms both arrows and sets Result from the button under the mouse.
 */
#include "editor/FileListBox.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gfx/Draw.h"
#include "platform/GameFiles.h"

namespace editor {

namespace {
constexpr uint32_t kPanel = 0xA0000080u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kCyan = 0xFF00FFFFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu;
constexpr uint32_t kButtonBack = 0x800000AFu;
constexpr int kRowLeft = 40, kRowRight = 340, kRowTop = 40;
constexpr int kArrowLeft = 370, kArrowRight = 410;
constexpr int kUpTop = 10, kUpBottom = 50, kDownTop = 366, kDownBottom = 406;
constexpr platform::RECT kConfirm{50, 406, 150, 446};
constexpr platform::RECT kCancel{200, 406, 300, 446};
// "確認" and "取消" in Big5.
constexpr const char* kConfirmLabel = "\xBD\x54\xBB\x7B";
constexpr const char* kCancelLabel = "\xA8\xFA\xAE\xF8";

bool Inside(const platform::RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
bool OnUp(int x, int y) {
  return x >= kArrowLeft && x < kArrowRight && y >= kUpTop && y < kUpBottom;
}
bool OnDown(int x, int y) {
  return x >= kArrowLeft && x < kArrowRight && y >= kDownTop && y < kDownBottom;
}
}  // namespace

// Example: my = 100 gives (100 - 40) / 24 = 2, row 2; my = 376 gives 14, past the last row, so -1.
// Only the left, right and top edges are checked here, and the bottom edge comes from kRows.
int FileRowAt(int mx, int my) {
  if (mx < kRowLeft || mx >= kRowRight || my < kRowTop) return -1;
  const int r = (my - kRowTop) / FileListBox::kRowHeight;
  return r < FileListBox::kRows ? r : -1;
}

void FileListBox::Open(const std::string& pattern, const std::string& folder) {
  Folder = folder;
  Pattern = pattern;
  std::vector<std::string> entries;
  if (GameRoot) {
    if (auto dir = GameRoot->Resolve(folder)) {
      std::error_code ec;
      // The error_code overloads end the loop at the first error instead of throwing, so a folder
      // that cannot be read gives a short or empty list.
      for (std::filesystem::directory_iterator it(*dir, ec), end; !ec && it != end;
           it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Sub-folders are listed whatever the pattern, marked with angle brackets so that
        // ChosenFile can tell them from files.
        if (it->is_directory(ec))
          entries.push_back("<" + name + ">");
        else if (platform::MatchPattern(pattern, name))
          entries.push_back(name);
      }
    }
  }
  SetEntries(std::move(entries));
}

void FileListBox::SetEntries(std::vector<std::string> entries) {
  Entries = std::move(entries);
  // The sort is plain byte order on the shown text, so a "<name>" folder sorts by its '<' among
  // the file names.
  std::sort(Entries.begin(), Entries.end());
  Scroll = Selected = 0;
  Result = FILES_OPEN;
  UpPressed = DownPressed = false;
  Choose();
}

void FileListBox::Choose() {
  // Past the end, as on an empty list, Chosen becomes empty.
  const int index = Scroll + Selected;
  Chosen = index < Count() ? Entries[static_cast<size_t>(index)] : std::string();
}

void FileListBox::ScrollBy(int delta) {
  // Moves at most one row whatever the size of delta, and stops once the last page is full: with
  // 20 entries Scroll goes no higher than 6.
  if (delta < 0 && Scroll > 0) --Scroll;
  if (delta > 0 && Scroll + kRows < Count()) ++Scroll;
  Choose();
}

// The highlight moves within the page and scrolls the page at its edges. Down moves only while a
// next entry exists, and up at Scroll 0 does nothing.
void FileListBox::MoveSelection(int delta) {
  if (delta < 0) {
    if (Selected > 0)
      --Selected;
    else
      ScrollBy(-1);
  } else if (Scroll + Selected + 1 < Count()) {
    if (Selected < kRows - 1)
      ++Selected;
    else
      ScrollBy(1);
  }
  Choose();
}

void FileListBox::Update(uint32_t now, int mx, int my, bool left_held, bool key_up, bool key_down) {
  // An arrow repeats only while it was pressed and the mouse is still on it. The unsigned
  // difference from last_arrow_ spaces the steps.
  if ((UpPressed && OnUp(mx, my)) || (DownPressed && OnDown(mx, my))) {
    if (now - last_arrow_ >= kArrowRepeatMs) {
      ScrollBy(UpPressed ? -1 : 1);
      last_arrow_ = now;
    }
  }
  if (key_up || key_down) {
    if (now - last_key_ >= kKeyRepeatMs) {
      MoveSelection(key_up ? -1 : 1);
      last_key_ = now;
    }
  }
  if (left_held) {
    const int row = FileRowAt(mx, my);
    // A row past the last entry chooses nothing.
    if (row >= 0 && Scroll + row < Count()) {
      Selected = row;
      Choose();
    }
  }
}

void FileListBox::LeftPress(int mx, int my) {
  if (OnUp(mx, my)) UpPressed = true;
  if (OnDown(mx, my)) DownPressed = true;
}

// Only "confirm" returns true, and "cancel" sets its Result but returns false.
bool FileListBox::LeftRelease(int mx, int my) {
  UpPressed = DownPressed = false;
  if (Inside(kCancel, mx, my)) {
    Result = FILES_CANCELLED;
  } else if (Inside(kConfirm, mx, my)) {
    Result = FILES_CONFIRMED;
    return true;
  }
  return false;
}

std::string FileListBox::ChosenFile() const {
  // Open marks folders with a leading '<', so a chosen folder gives "".
  if (Chosen.empty() || Chosen.front() == '<') return {};
  return Chosen;
}

void FileListBox::Draw(platform::Font* font, int mx, int my) const {
  DrawColourBox(0, 0, 420, 456, kPanel);
  // The apex at x 390 is the middle of the arrow column 370..410. An arrow turns cyan while it is
  // held with the mouse on it.
  DrawColourTriangle(390, kUpTop, kArrowLeft, kUpBottom, kArrowRight, kUpBottom, 0,
                     UpPressed && OnUp(mx, my) ? kCyan : kWhite);
  DrawColourTriangle(kArrowLeft, kDownTop, kArrowRight, kDownTop, 390, kDownBottom, 0,
                     DownPressed && OnDown(mx, my) ? kCyan : kWhite);
  for (int r = 0; r < kRows && Scroll + r < Count(); ++r) {
    const int top = kRowTop + r * kRowHeight;
    if (r == Selected)
      DrawColourBox(kRowLeft - 3, static_cast<float>(top - 2), kRowRight - kRowLeft, kRowHeight + 4,
                    kMagenta);
    platform::RECT rect{kRowLeft, top, kRowRight, top + kRowHeight};
    if (font)
      font->DrawTextA(Entries[static_cast<size_t>(Scroll + r)].c_str(), -1, &rect,
                      platform::DT_LEFT | platform::DT_VCENTER | platform::DT_SINGLELINE, kWhite);
  }
  for (const auto& [rect, label] : {std::pair{kConfirm, kConfirmLabel}, {kCancel, kCancelLabel}}) {
    DrawColourBox(static_cast<float>(rect.left), static_cast<float>(rect.top),
                  static_cast<float>(rect.right - rect.left),
                  static_cast<float>(rect.bottom - rect.top),
                  Inside(rect, mx, my) ? kMagenta : kButtonBack);
    platform::RECT r = rect;
    if (font)
      font->DrawTextA(label, -1, &r,
                      platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE, kWhite);
  }
}

}  // namespace editor
