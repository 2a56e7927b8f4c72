/*
 * Saves a set of files in three passes over the same list. The first writes each one as
 * "<name>.new". The second copies each existing target to "<name>.bak", unless `kept` already
 * lists it. The third renames each .new over its target. `why` carries the reason from the latest
 * failing GameFiles call into the error line.
 */
#include "editor/MapSave.h"

namespace editor {

bool SaveFiles(platform::GameFiles& root, const std::vector<FileToSave>& files, std::string* error,
               KeptOriginals* kept) {
  std::string why;
  auto fail = [&](const std::string& name) {
    // The reason from the failing call wins; the generic line naming the file is used only when
    // that call left `why` empty.
    if (error) *error = why.empty() ? name + " 無法寫入" : why;
    return false;
  };
  size_t written = 0;
  for (; written < files.size(); ++written) {
    const FileToSave& f = files[written];
    if (!root.WriteAll(f.Name + ".new", f.Bytes, &why)) break;
  }
  if (written < files.size()) {
    // Only the first `written` files got a .new, so only those are removed.
    for (size_t i = 0; i < written; ++i) root.Remove(files[i].Name + ".new");
    return fail(files[written].Name);
  }
  std::vector<std::string> newly_kept;
  for (const FileToSave& f : files) {
    const std::string folded = platform::FoldCase(f.Name);
    // Names are compared case-folded, so "abc.map" and "ABC.Map" count as the same kept original.
    if (kept && kept->count(folded)) continue;
    if (root.Exists(f.Name)) {
      auto old = root.ReadAll(f.Name, &why);
      if (!old || !root.WriteAll(f.Name + ".bak", *old, &why)) {
        // Every .new was written by now, so all of them are removed, not just those before this
        // file.
        for (const FileToSave& g : files) root.Remove(g.Name + ".new");
        return fail(f.Name + ".bak");
      }
      newly_kept.push_back(folded);
    }
  }
  // Each .bak now holds the file before this save; whether or not the renames go through, it is
  // the one to keep.
  if (kept) kept->insert(newly_kept.begin(), newly_kept.end());
  for (const FileToSave& f : files)
    if (!root.Rename(f.Name + ".new", f.Name, &why)) return fail(f.Name);
  return true;
}

}  // namespace editor
