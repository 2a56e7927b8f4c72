#pragma once
// The editor's file list box: the files of one folder of the game root that match a pattern,
// with the sub-folders shown as "<name>", sorted by their shown text; 14 rows, two scroll
// arrows, "confirm" and "cancel". It never changes the process's folder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Font.h"

namespace editor {

enum FileListResult : int { FILES_OPEN = 0, FILES_CANCELLED = -1, FILES_CONFIRMED = -2 };

class FileListBox {
 public:
  static constexpr int kRows = 14;
  static constexpr int kRowHeight = 24;
  static constexpr uint32_t kArrowRepeatMs = 30;
  static constexpr uint32_t kKeyRepeatMs = 60;

  // Lists `folder` (a game-root name such as "Data\Map") for `pattern`; a folder that cannot
  // be listed gives an empty list.
  void Open(const std::string& pattern, const std::string& folder);
  // Sets the entries directly (they are sorted here), for a list not read from disk.
  void SetEntries(std::vector<std::string> entries);

  // One frame's timed scrolling: the pressed arrows every 30 ms while the mouse stays on them,
  // the held arrow keys every 60 ms; a held left button selects the row under the mouse.
  void Update(uint32_t now, int mx, int my, bool left_held, bool key_up, bool key_down);
  void Draw(platform::Font* font, int mx, int my) const;
  void LeftPress(int mx, int my);
  // Releases the arrows; on "cancel" the box is cancelled, on "confirm" confirmed (true: the
  // click sound is due).
  bool LeftRelease(int mx, int my);

  // The chosen entry as a file name, or "" when none is chosen or it is a folder.
  std::string ChosenFile() const;
  int Count() const { return static_cast<int>(Entries.size()); }

  std::string Folder, Pattern;
  std::vector<std::string> Entries;
  int Scroll = 0;
  int Selected = 0;
  std::string Chosen;
  int Result = FILES_OPEN;
  bool UpPressed = false, DownPressed = false;

 private:
  void ScrollBy(int delta);
  void MoveSelection(int delta);
  void Choose();
  uint32_t last_arrow_ = 0, last_key_ = 0;
};

// The row (0–13) a point lies in, or −1.
int FileRowAt(int mx, int my);

}  // namespace editor
