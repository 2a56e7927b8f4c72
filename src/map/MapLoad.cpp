// Loading a map from its files and writing it back: the map file, the people, the floor and the
// cell grid.
#include <algorithm>
#include <cstring>

#include "anim/AStar.h"
#include "gfx/ResourcePack.h"
#include "gfx/Rle16.h"
#include "map/Map.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "script/Script.h"

using namespace platform;

// Builds a drawable object from a file record; the raw Kind and W are also kept as FileKind and
// FileW so that ObjRecord can write back what was read even where the drawn values differ.
std::unique_ptr<TMapObj> MakeMapObj(const ObjRec& o, const std::vector<MapTexture>& textures) {
  auto m = std::make_unique<TMapObj>();
  m->Id = o.Id;
  m->TexIndex = o.TexIndex;
  m->X = o.X;
  m->Y = o.Y;
  m->Z = o.Z;
  m->FileKind = o.Kind;
  m->FileW = o.W;
  TObj& obj = m->Obj;
  // Only lined and flat records keep their kind for drawing; any other kind value draws as
  // TOBJ_NONE, while FileKind keeps the raw value for the save.
  obj.Kind = o.Kind == TOBJ_LINED || o.Kind == TOBJ_FLAT ? o.Kind : TOBJ_NONE;
  obj.Width = static_cast<float>(o.Width);
  obj.High = static_cast<float>(o.High);
  // An index outside the list (a bad index) draws nothing.
  obj.Texture = o.TexIndex >= 0 && static_cast<size_t>(o.TexIndex) < textures.size()
                    ? textures[static_cast<size_t>(o.TexIndex)].Tex.get()
                    : nullptr;
  obj.Colour = 0xFFFFFFFFu;
  obj.DrawMode = 0;
  obj.Src = {o.Left, o.Top, o.Right, o.Bottom};
  // Bounds run from (X, Y) to (X + Width, Y + High), each truncated to int: X 10.5 with Width 20
  // gives left 10 and right 30.
  obj.Bounds = {static_cast<int32_t>(o.X), static_cast<int32_t>(o.Y),
                static_cast<int32_t>(o.X + static_cast<float>(o.Width)),
                static_cast<int32_t>(o.Y + static_cast<float>(o.High))};
  // The foot row (Z + Y + High) is scaled by 6144, so objects order by foot row and X only breaks
  // ties: Z 0, Y 100, High 50, X 30 gives 921630.
  obj.DepthKey = (o.Z + o.Y + static_cast<float>(o.High)) * 6144 + o.X;
  obj.LayerKey = o.W;
  // Flat objects get zero keys; the file's W survives in FileW for the save.
  if (o.Kind == TOBJ_FLAT) obj.DepthKey = obj.LayerKey = 0;
  std::copy(std::begin(o.Line), std::end(o.Line), obj.Line);
  return m;
}

// The inverse of MakeMapObj: the size is truncated back to int, and the position comes from the
// TMapObj fields, not from Obj.Bounds.
ObjRec ObjRecord(const TMapObj& m) {
  ObjRec o;
  o.Id = m.Id;
  o.TexIndex = m.TexIndex;
  o.X = m.X;
  o.Y = m.Y;
  o.Z = m.Z;
  o.Width = static_cast<int32_t>(m.Obj.Width);
  o.High = static_cast<int32_t>(m.Obj.High);
  o.Left = m.Obj.Src.left;
  o.Top = m.Obj.Src.top;
  o.Right = m.Obj.Src.right;
  o.Bottom = m.Obj.Src.bottom;
  o.Kind = m.FileKind;
  std::copy(std::begin(m.Obj.Line), std::end(m.Obj.Line), o.Line);
  // A flat object's LayerKey was zeroed at load, so its W comes from FileW; other kinds write
  // their LayerKey, which began as the file's W.
  o.W = m.FileKind == TOBJ_FLAT ? m.FileW : m.Obj.LayerKey;
  return o;
}

MapEffect MakeMapEffect(const EffRec& e) {
  MapEffect me;
  std::memcpy(me.Name, e.Name, sizeof me.Name);
  // The effect's animation is created from the record's name and given its action and direction
  // before its position, depth, frame interval and draw mode are set.
  me.Anm = std::make_unique<EFFECT_ANM>(e.Name);
  me.Anm->SetCurAnm(e.Action, e.Dir);
  me.Anm->PosX = e.X;
  me.Anm->PosY = e.Y;
  me.Anm->Depth = e.Z;
  me.Anm->FrameInterval = static_cast<uint32_t>(e.Speed);
  me.Anm->Obj.DrawMode = e.Type;
  return me;
}

EffRec EffectRecord(const MapEffect& e) {
  EffRec r;
  std::memcpy(r.Name, e.Name, sizeof r.Name);
  r.X = e.Anm->PosX;
  r.Y = e.Anm->PosY;
  r.Z = e.Anm->Depth;
  r.Action = e.Anm->ActionCode;
  r.Dir = e.Anm->Dir;
  r.Speed = static_cast<int32_t>(e.Anm->FrameInterval);
  r.Type = e.Anm->Obj.DrawMode;
  return r;
}

std::unique_ptr<HumanAnm> MakePerson(const NpcRec& p) {
  auto a = std::make_unique<HumanAnm>(p.Name);
  a->ID = p.Id;
  a->SetAction(p.Action, p.Dir, 0);
  a->PosX = p.X;
  a->PosY = p.Y;
  a->PosZ = p.Z;
  return a;
}

NpcRec PersonRecord(const HumanAnm& a) {
  NpcRec r;
  r.Id = a.ID;
  // The name is copied only from a figure that has an animation; its sixteenth byte is then
  // zeroed, so the written name is always terminated.
  if (a.Anm) std::memcpy(r.Name, a.Anm->Name, sizeof r.Name);
  r.Name[15] = 0;
  r.X = a.PosX;
  r.Y = a.PosY;
  r.Z = a.PosZ;
  r.Action = a.ActionCode;
  r.Dir = a.Dir;
  return r;
}

bool TMAP::LoadM16Floor(const std::string& path) {
  if (!Floor.Load(path)) return false;
  Floor.LoadWindow(CameraX, CameraY);
  return true;
}

bool TMAP::LoadProject(const std::string& name, const std::string& own_name) {
  // Everything that can fail is read before the loaded map is let go, so a bad or missing map
  // leaves the current one playing.
  const std::string path = MapPath(name);
  std::string error;
  // Without GameRoot both the bytes and the error stay empty, so the log says "not found".
  auto bytes = GameRoot ? GameRoot->ReadAll(path, &error) : std::nullopt;
  if (!bytes) {
    platform::LogProblem("map: %s: %s\n", path.c_str(),
                         error.empty() ? "not found" : error.c_str());
    return false;
  }
  auto file = ParseMapFile(*bytes, &error);
  if (!file) {
    platform::LogProblem("map: %s %s\n", path.c_str(), error.c_str());
    return false;
  }
  // With no own name the header's name is uppercased; otherwise the given name replaces it as
  // written, and that name picks the .NPC and .Mif files.
  MapHeader header = file->Header;
  if (own_name.empty())
    UpperMapName(header.MapName);
  else
    SetField(header.MapName, own_name);
  const std::string upper = FieldText(header.MapName);
  // The people file's error is held here and reaches LoadProblems only after the floor loads, so a
  // failed load leaves the old map's problems in place.
  PartProblems problems;
  std::vector<NpcRec> people;
  const std::string npc_path = MapPath(upper + ".NPC");
  // A header name that would leave the root names no file: said once here, since the people
  // and the grid it names are then quietly missing.
  if (std::string why; !platform::SplitGameName(npc_path, &why))
    platform::LogProblem(
        "map: %s: its header names the map \"%s\", refused: %s; no people and "
        "no grid are read\n",
        path.c_str(), platform::PrintableName(upper).c_str(), why.c_str());
  else if (GameRoot->Exists(npc_path)) {
    // A map with no .NPC file simply has no people; nothing is logged or recorded.
    auto npc_bytes = GameRoot->ReadAll(npc_path, &error);
    // The parser runs only on bytes that were read, so error holds whichever step failed.
    auto parsed = npc_bytes ? ParseNpcFile(*npc_bytes, &error) : std::nullopt;
    if (parsed) {
      people = std::move(*parsed);
    } else {
      platform::LogProblem("map: %s %s; no one is placed\n", npc_path.c_str(), error.c_str());
      problems.People = error;
    }
    // A figure name that would leave the root is never looked up: the person stands there
    // undrawn, and the modder learns why.
    for (const NpcRec& p : people)
      if (std::string refused;
          !platform::SplitGameName("Data\\Anm\\" + FieldText(p.Name) + ".Anm", &refused))
        platform::LogProblem("map: %s: person %d's figure \"%s\" refused: %s; not drawn\n",
                             npc_path.c_str(), p.Id,
                             platform::PrintableName(FieldText(p.Name)).c_str(), refused.c_str());
  }

  const std::string floor_path = MapPath(FieldText(header.FloorName) + ".MT16");
  // The floor is opened before the old map is released; on failure nothing has changed.
  const int old_camera_x = CameraX, old_camera_y = CameraY;
  // On failure the camera goes back to where it stood; no other map state has been touched yet.
  if (!LoadM16Floor(floor_path)) {
    CameraX = old_camera_x;
    CameraY = old_camera_y;
    return false;
  }
  // From here on the new map is taken. The door table and the counter watch belong to the map;
  // its script fills them again.
  LastDoor = LastDoorCell = 0;
  for (DoorRec& d : DoorTable) d = DoorRec{};
  door_reported_ = false;
  Script.WatchIndex = Script.WatchValue = 0;
  // Header keeps the name as chosen above; DungeonMap is decided on an uppercased copy, so the
  // name's case does not matter.
  Header = header;
  // Content is cleared before it is filled again; textures come first so that MakeMapObj can look
  // up object indexes in Content.Textures.
  ClearMap();
  MapHeader upper_header = header;
  UpperMapName(upper_header.MapName);
  DungeonMap = IsDungeonName(upper_header.MapName) ? 1 : 0;

  for (const TexRec& t : file->Textures) {
    const std::string tex_path = "Data\\Map\\Obj\\" + FieldText(t.Name) + ".T16";
    MapTexture mt;
    mt.Rec = t;
    // A missing texture keeps its place (drawing nothing), so that the objects' indexes still
    // name the textures they were made from and the next save writes the same list.
    std::string why;
    if (!platform::SplitGameName(tex_path, &why))
      platform::LogProblem("map: %s: texture \"%s\" refused: %s; its objects are not drawn\n",
                           path.c_str(), platform::PrintableName(FieldText(t.Name)).c_str(),
                           why.c_str());
    else if (GameFileExists(tex_path))
      mt.Tex.reset(LoadRLE16Texture(tex_path.c_str(), nullptr, nullptr, 0));
    else
      platform::LogProblem("map: %s: texture %s not found; its objects are not drawn\n",
                           path.c_str(), tex_path.c_str());
    Content.Textures.push_back(std::move(mt));
  }
  for (const ObjRec& o : file->Objects) Content.Objects.push_back(MakeMapObj(o, Content.Textures));
  for (const EffRec& e : file->Effects) Content.MapEffects.push_back(MakeMapEffect(e));
  for (const NpcRec& p : people) Content.Actors.push_back(MakePerson(p));
  // The grid counts only whole cells of the floor, and starts all zero so that a missing or
  // mismatched .Mif leaves every cell 0.
  GridWidth = Floor.MapWidth / kCellSize;
  GridHeight = Floor.MapHeight / kCellSize;
  Grid.assign(static_cast<size_t>(GridWidth) * GridHeight, 0);
  // Runs after Header is set, because the .Mif name comes from MapName().
  ReadMapInfo();
  LoadProblems.People = std::move(problems.People);
  // The path finder is given the grid buffer only after ReadMapInfo, which may replace Grid with
  // the parsed one.
  PathFinder.Setup(Grid.data(), GridWidth, GridHeight);
  return true;
}

// Cells outside the grid read as 0; inside, rows run along x: with GridWidth 40, cell (3, 2) is
// Grid[83].
uint32_t TMAP::CellAt(int cx, int cy) const {
  if (cx < 0 || cy < 0 || cx >= GridWidth || cy >= GridHeight) return 0;
  return Grid[static_cast<size_t>(cy) * GridWidth + cx];
}

// A missing .Mif is not a problem and leaves the grid unchanged; an unreadable or wrongly sized
// one is recorded in LoadProblems.Cells and also leaves Grid as it was.
bool TMAP::ReadMapInfo() {
  LoadProblems.Cells.clear();
  const std::string path = MapPath(MapName() + ".Mif");
  if (!GameRoot || !GameRoot->Exists(path)) return false;
  std::string error;
  auto bytes = GameRoot->ReadAll(path, &error);
  if (!bytes) {
    LoadProblems.Cells = error.empty() ? "cannot be read" : error;
    return false;
  }
  // ParseMif is given the expected cell count; the message counts 4 bytes per cell, so a 40 x 30
  // grid expects 4800 bytes.
  auto grid = ParseMif(*bytes, Grid.size());
  if (!grid) {
    platform::LogProblem("map: %s holds %zu bytes, not the %zu of a %d x %d grid; ignored\n",
                         path.c_str(), bytes->size(), Grid.size() * 4, GridWidth, GridHeight);
    LoadProblems.Cells = std::to_string(bytes->size()) + " bytes, not the " +
                         std::to_string(Grid.size() * 4) + " of a " + std::to_string(GridWidth) +
                         " x " + std::to_string(GridHeight) + " grid";
    return false;
  }
  Grid = std::move(*grid);
  return true;
}

bool TMAP::WriteMapInfo(std::string* error) {
  if (!GameRoot) return false;
  // Writes the grid under the map's current name; with no GameRoot it returns false and leaves
  // error untouched.
  return GameRoot->WriteAll(MapPath(MapName() + ".Mif"), BuildMif(Grid), error);
}

MapFileData TMAP::ToFileData() const {
  MapFileData f;
  f.Header = Header;
  // The saved header always carries the uppercased map name, however the map was loaded.
  UpperMapName(f.Header.MapName);
  for (const MapTexture& t : Content.Textures) f.Textures.push_back(t.Rec);
  for (const auto& m : Content.Objects) f.Objects.push_back(ObjRecord(*m));
  for (const MapEffect& e : Content.MapEffects) f.Effects.push_back(EffectRecord(e));
  return f;
}

std::vector<NpcRec> TMAP::PeopleRecords() const {
  std::vector<NpcRec> out;
  for (const auto& a : Content.Actors) out.push_back(PersonRecord(*a));
  return out;
}

bool TMAP::WriteMap(std::string* error) {
  if (!GameRoot) return false;
  const MapFileData f = ToFileData();
  const std::string name = FieldText(f.Header.MapName);
  const auto people = PeopleRecords();
  // The .NPC file is written only if the .Map write succeeded, and error then holds the first
  // failure.
  return GameRoot->WriteAll(MapPath(name + ".Map"), BuildMapFile(f), error) &&
         GameRoot->WriteAll(MapPath(name + ".NPC"), BuildNpcFile(people), error);
}
