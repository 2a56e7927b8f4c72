/*
 * Draws the title screen and turns mouse and pad input into title choices, on top of the TitleMenu
 * state machine. Each input goes to Menu, and the Reaction it returns is played out here as a
 * click sound or hero animation. Show is called once a frame: it steps the window slide, draws the
 * picture, window, buttons and language row, then rebuilds the focus places. Texts, pictures and
 * the two fonts belong to the current language; LanguageClick releases them and loads them again
 * when the player picks another pack.
 */
#include "ui/Title.h"

#include <iterator>

#include "anim/ActionCode.h"
#include "anim/HumanAnm.h"
#include "audio/DXShow.h"
#include "audio/SoundBank.h"
#include "data/Messages.h"
#include "gfx/Cursor.h"
#include "gfx/Device.h"
#include "gfx/Draw.h"
#include "gfx/Font.h"
#include "gfx/Texture.h"
#include "platform/Clock.h"
#include "platform/GameFiles.h"
#include "platform/Log.h"
#include "platform/Mouse.h"

using namespace platform;
using namespace title;

namespace {

constexpr int kFontFlags = 8640;
constexpr uint32_t kGold = 0xFFFFCC00u;
constexpr uint32_t kDimGold = 0xFFA58813u;
constexpr uint32_t kYellow = 0xFFFFEF00u;
constexpr uint32_t kSummaryBack = 0xAC000000u;
constexpr int kWindowX = 160;
constexpr int kFigureX[2] = {284, 518};
constexpr int kConfirmX[2] = {240, 474};
constexpr int kNameX[2] = {238, 474};
constexpr int kSummaryX[2] = {65, 570};

// One message number per Text slot, in the enum's order; LoadLanguage's static_assert holds the
// count to kTextCount.
constexpr int kMessageNumbers[] = {10010, 10011, 10012, 10020, 10021, 10013, 10014,
                                   10022, 10023, 10015, 10016, 10025, 10026};
// The boxes that say how each hero fights, left and right of the new game window, below its
// title (from the window's top).
constexpr int kWayX[2] = {6, 644};
constexpr int kWayTop = 120, kWayWidth = 150, kWayHeight = 150;

// The art's cells are given by their corners, both included.
RECT Cell(int left, int top, int right, int bottom) {
  // RECT's right and bottom are exclusive, so one is added: Cell(0, 0, 799, 599) gives {0, 0, 800,
  // 600}, the whole 800 by 600 picture.
  return RECT{left, top, right + 1, bottom + 1};
}

void Label(Font* font, const std::string& text, RECT r, uint32_t format, uint32_t colour) {
  // With no font, nothing is drawn.
  if (font) font->DrawTextA(text.c_str(), -1, &r, format, colour);
}

}  // namespace

TTitle::TTitle(GameTexts& texts) : texts_(texts) {
  for (int i = 0; i < 2; ++i) {
    Figures[i] = std::make_unique<HumanAnm>(i == 0 ? "SelCha001" : "SelCha002");
    // Both figures start standing, so React and DrawWindow always have a current action to play.
    Figures[i]->Stand(1, 0);
  }
  if (GameRoot) {
    const platform::LanguagePack& pack = GameRoot->Pack();
    Languages = LanguageRow(FindPacks(GameRoot->Root()),
                            pack.folder.empty() ? std::string() : pack.language);
  }
  // The language fonts are only made when a device exists.
  if (pd3dDevice)
    for (int i = 0; i < Languages.Count(); ++i) {
      LOGFONTA lf;
      MakeLogFont(&lf, nullptr, 0, 160, kFontFlags);
      lf.lfCharSet = UTF8_CHARSET;
      const std::string& face = Languages.Choice(i).font;
      // The face is cut one short of the buffer so the zeroed last byte ends the name.
      face.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
      Font* f = nullptr;
      D3DXCreateFontIndirect(pd3dDevice, &lf, &f, Languages.Choice(i).latin_font);
      LanguageFonts.push_back(f);
    }
  // Must come after the language row is built, since the texts are read in the pack just selected.
  LoadLanguage();
  for (int n = 1; n <= 2; ++n) {
    // Slots are numbered from 1 here, as heroes are in TitleMenu.
    Slots[n - 1] = ReadHeroSlot(texts_.Message, n);
    Menu.CanContinue[n - 1] = Slots[n - 1].can_continue;
    Menu.HasFiles[n - 1] = Slots[n - 1].has_files;
    // The last line's feed would count as one more, empty line when the box centres the text.
    std::string& shown = SummaryShown[n - 1];
    shown = Slots[n - 1].summary;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
  }
  if (DXShow) {
    DXShow->OpenSoundClip("Data\\MP3\\00.Mp3");
    DXShow->PlaySoundClip();
    DXShow->SetSoundClipVolume(SoundClipVolume);
  }
}

TTitle::~TTitle() {
  // The per-language fonts are not part of ReleaseLanguage, because a language switch keeps them
  // for drawing the row.
  ReleaseLanguage();
  for (Font*& f : LanguageFonts) ReleaseFont(&f);
}

void TTitle::LoadLanguage() {
  LoadTexture(&ArtA, "Data\\Panel\\main-01.tga", D3DFMT_A1R5G5B5);
  LoadTexture(&ArtB, "Data\\Panel\\main-02.tga", D3DFMT_A1R5G5B5);
  SmallFont = CreateGameFont(160, kFontFlags);
  LargeFont = CreateGameFont(180, kFontFlags);
  // Keeps the message table and the Text enum the same length, so Texts[i] always has a message.
  static_assert(std::size(kMessageNumbers) == kTextCount);
  // A pack's texts are whole UTF-8 characters already; reading them as Big5 pairs would cut the
  // last byte of a text of odd length.
  const bool utf8 = GameRoot && GameRoot->Encoding() == TextEncoding::kUtf8;
  for (int i = 0; i < kTextCount; ++i) {
    const char* text = texts_.Message.Get(kMessageNumbers[i]);
    Texts[i] = utf8 ? std::string(text) : WholeBig5(text);
  }
}

void TTitle::ReleaseLanguage() {
  ReleaseTexture(&ArtA);
  ReleaseTexture(&ArtB);
  ReleaseFont(&SmallFont);
  ReleaseFont(&LargeFont);
}

void TTitle::OnLostDevice() {
  if (SmallFont) SmallFont->OnLostDevice();
  if (LargeFont) LargeFont->OnLostDevice();
  for (Font* f : LanguageFonts)
    if (f) f->OnLostDevice();
}

void TTitle::OnResetDevice() {
  if (SmallFont) SmallFont->OnResetDevice();
  if (LargeFont) LargeFont->OnResetDevice();
  for (Font* f : LanguageFonts)
    if (f) f->OnResetDevice();
}

bool TTitle::LanguageClick(int x, int y, bool release) {
  // The row is only live on the bare main menu with no button held, so a press on a button or
  // dialog is never taken by it.
  if (Menu.Screen != kMainMenu || Menu.Dialog != kNoDialog || Menu.Pressed != kNoButton ||
      !GameRoot)
    return false;
  const int at = Languages.At(x, y);
  if (at < 0) return false;
  // The press itself is swallowed so Menu never sees half of a click on the row; the choice is
  // made on release.
  if (!release) return true;
  const std::string language = Languages.Select(at);
  // An empty result means there is nothing to load, but the click is still taken.
  if (language.empty()) return true;
  PlayWave(SndClick, 0);
  // As --lang does at start: the pack read over the root, then what the title shows read again.
  std::string error;
  if (!SelectLanguage(*GameRoot, language, &error)) {
    LogProblem("meridian: %s\n", error.c_str());
    // On failure the old pack's texts and art stay loaded.
    return true;
  }
  // The old art and fonts are released before LoadLanguage overwrites their pointers.
  ReleaseLanguage();
  texts_.Open();
  LoadLanguage();
  return true;
}

void TTitle::DrawLanguages() {
  if (Menu.Screen != kMainMenu || Languages.At(Languages.BoxOf(0).left, kLanguageTop) < 0) return;
  for (int i = 0; i < Languages.Count(); ++i) {
    const RECT box = Languages.BoxOf(i);
    const bool current = i == Languages.Current();
    const bool hover =
        box.left <= MouseX && MouseX < box.right && box.top <= MouseY && MouseY < box.bottom;
    // The current language gets the dark summary backing; the others show only their name.
    if (current)
      DrawColourBox(static_cast<float>(box.left), static_cast<float>(box.top),
                    static_cast<float>(box.right - box.left),
                    static_cast<float>(box.bottom - box.top), kSummaryBack);
    DrawShadowText(LanguageFonts[static_cast<size_t>(i)], Languages.Choice(i).name.c_str(), box,
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                   current ? kGold
                   : hover ? kYellow
                           : kDimGold,
                   0xFF000000u);
  }
}

void TTitle::React(const Reaction& r) {
  if (r.click) PlayWave(SndClick, 0);
  if (r.attack == 1 || r.attack == 2) {
    // Reaction heroes are 1 or 2, figures 0 or 1.
    HumanAnm& striker = *Figures[r.attack - 1];
    striker.SetActionByName("ATTACK01", 0, 0);
    striker.AnmMode = 2;  // once, then back to standing
    striker.ReturnCode = ActionCodeOf("BSTAND");
    // 2 - attack is the other figure: a strike by hero 1 stands figure 1, a strike by hero 2
    // stands figure 0.
    Figures[2 - r.attack]->Stand(1, 0);
  }
  if (r.stand)
    for (auto& f : Figures) f->Stand(1, 0);
}

void TTitle::LButtonDown(int x, int y) {
  if (LanguageClick(x, y, false)) return;
  React(Menu.LButtonDown(x, y, GetTickCount()));
}

void TTitle::LButtonUp(int x, int y) {
  if (LanguageClick(x, y, true)) return;
  React(Menu.LButtonUp(x, y, GetTickCount()));
}

void TTitle::RButtonUp(int, int) {
  React(Menu.RButtonUp(GetTickCount()));
}

void TTitle::Show() {
  const RECT picture = Cell(0, 0, 799, 599);
  DrawSprite(0, 0, ArtA, &picture, 0xFFFFFFFFu);
  // The window is drawn over the picture and then the bottom bar is drawn again over it, so the
  // window, which starts sliding in at row 508, comes out from behind the bar at row 506.
  if (Menu.WindowOpen()) DrawWindow(Menu.Step(GetTickCount()));
  const RECT bar = Cell(0, 506, 799, 599);
  DrawSprite(0, 506, ArtA, &bar, 0xFFFFFFFFu);
  DrawMainButtons();
  DrawLanguages();
  if (Menu.Screen == kContinueWindow && Menu.Dialog == kNoDialog) DrawSummary();
  // The focus follows the mouse before the places are offered, so a mouse move and a pad move use
  // the same list.
  Focus.FollowMouse(MouseX, MouseY);
  OfferSpots();
  Focus.Draw();
}

namespace {
// The focus's owners: one for each set of places the title shows.
// The main buttons' hit boxes, as MainButtonAt tests them.
constexpr int kMainButtonWidth = 184, kMainButtonBottom = 562;
enum TitleOwner : int { kOwnerMain, kOwnerSliding, kOwnerWindow, kOwnerNotice, kOwnerQuestion };
ui::Spot SpotOf(const Box& b) {
  return {b.left, b.top, b.right, b.bottom};
}
}  // namespace

void TTitle::OfferSpots() {
  std::vector<ui::Spot> spots;
  if (Menu.Dialog == kNoSaveNotice) {
    // While a dialog is up, only its buttons can take focus.
    Focus.Offer(kOwnerNotice, {SpotOf(kOkBox)});
    return;
  }
  if (Menu.Dialog == kOverwriteQuestion) {
    // "No" first: a stray press must not throw away a saved game.
    Focus.Offer(kOwnerQuestion, {SpotOf(kYesBox), SpotOf(kNoBox)}, 1);
    return;
  }
  if (Menu.WindowOpen() && Menu.Slide == kStill) {
    // With the window still, the spots are heroes 0 and 1, then confirm buttons 2 and 3, then the
    // main buttons.
    for (int h = 0; h < 2; ++h) spots.push_back(SpotOf(kHeroBox[h]));
    for (int h = 0; h < 2; ++h) spots.push_back(SpotOf(kConfirmBox[h]));
    // The main buttons stay under the window: another mode is one move down.
  }
  // Worked: window open with hero 2 selected gives 1 + 2 = 3, that hero's confirm button; no hero
  // gives 0, the first hero. With the window closed and spots empty, 0 + 1 = 1, the second main
  // button.
  const int first = Menu.WindowOpen() ? (Menu.Selected > 0 ? 1 + Menu.Selected : 0)
                                      : static_cast<int>(spots.size()) + 1;
  for (int n = 1; n <= 3; ++n)
    spots.push_back(
        {MainButtonX(n), kMainButtonY, MainButtonX(n) + kMainButtonWidth - 1, kMainButtonBottom});
  if (!Menu.WindowOpen())
    for (int i = 0; i < Languages.Count(); ++i) {
      const RECT r = Languages.BoxOf(i);
      // RECT's exclusive right and bottom become inclusive ends.
      spots.push_back({r.left, r.top, r.right - 1, r.bottom - 1});
    }
  // The heroes join once the window stands still: the focus starts on them then.
  const int owner = !Menu.WindowOpen()     ? kOwnerMain
                    : Menu.Slide == kStill ? kOwnerWindow
                                           : kOwnerSliding;
  // A change of owner tells the selection the set of places is new, so sliding and still windows
  // get separate focus starts.
  Focus.Offer(owner, std::move(spots), first);
}

bool TTitle::Press(ui::Nav nav) {
  if (nav == ui::Nav::kNone || nav == ui::Nav::kOther) return false;
  // Places are rebuilt first, since the screen may have changed since the last frame.
  OfferSpots();
  const ui::Spot* at = Focus.Focused();
  if (!at) return false;
  if (nav == ui::Nav::kCancel) {
    // Cancel acts as the right button at the focused place, which closes a dialog or the window.
    RButtonUp(at->CentreX(), at->CentreY());
    return true;
  }
  // The first move only reveals the hidden focus where it is; later moves step it.
  if (nav != ui::Nav::kConfirm && Focus.Shown()) Focus.Move(nav);
  at = Focus.Focused();
  if (!at) return false;
  const bool press = nav == ui::Nav::kConfirm && Focus.Shown();
  const int x = at->CentreX(), y = at->CentreY();
  // The mouse is moved onto the focus so hover drawing and the Contains tests in Menu see the
  // press where the focus is.
  MouseX = x;
  MouseY = y;
  Focus.Reveal(x, y);
  if (press) {
    // A whole click, down then up at the same point, so LButtonUp's Contains checks pass.
    LButtonDown(x, y);
    LButtonUp(x, y);
  }
  return true;
}

std::string TTitle::FocusJson() const {
  // No focused place gives JSON null rather than an object.
  if (!Focus.Focused()) return "null";
  return std::string("{\"panel\": \"title\", \"item\": ") + std::to_string(Focus.Index()) +
         ", \"shown\": " + (Focus.Shown() ? "true" : "false") + "}";
}

void TTitle::DrawMainButtons() {
  for (int i = 1; i <= 3; ++i) {
    const bool pressed = Menu.ShownPressed(i);
    // A pressed button and its label are drawn 2 pixels right and down.
    const int shift = pressed ? 2 : 0;
    const int x = MainButtonX(i);
    const RECT src = pressed ? Cell(1, 642, 175, 669) : Cell(1, 603, 179, 633);
    DrawSprite(static_cast<float>(x + shift), static_cast<float>(kMainButtonY + shift), ArtA, &src,
               0xFFFFFFFFu);
    // Buttons are numbered 1 to 3, so label i - 1 is continue, new game, quit in turn.
    Label(LargeFont, Texts[kTextContinueLabel + i - 1],
          RECT{x + shift, kMainButtonY + shift, x + 184 + shift, 563 + shift},
          DT_CENTER | DT_VCENTER | DT_SINGLELINE, kGold);
  }
}

void TTitle::DrawWindow(const WindowView& view) {
  // A bottom of 0 means no row of the window shows.
  if (view.bottom <= 0) return;
  const int a = view.top;
  const RECT window = Cell(1, 1, 473, view.bottom);
  DrawSprite(kWindowX, static_cast<float>(a), ArtB, &window, 0xFFFFFFFFu);
  // Any other mode shows the continue title, keeping the Texts index inside the two window titles.
  const int mode = Menu.Mode == kContinue || Menu.Mode == kNewGame ? Menu.Mode : kContinue;
  Label(LargeFont, Texts[kTextContinueTitle + mode - 1], RECT{260, a + 18, 532, a + 48},
        DT_CENTER | DT_VCENTER | DT_SINGLELINE, kGold);

  for (int i = 0; i < 2; ++i) {
    const int hero = i + 1;
    const uint32_t colour = Menu.Selected == hero ? kGold : kDimGold;
    Label(LargeFont, Texts[kTextHero1Name + i], RECT{kNameX[i], a + 65, kNameX[i] + 90, a + 93},
          DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
    // The confirm button looks pressed only while the mouse is still on it.
    const bool pressed = Menu.Pressed == (hero == 1 ? kConfirm1 : kConfirm2) &&
                         kConfirmBox[i].Contains(MouseX, MouseY);
    const RECT src = pressed ? Cell(93, 352, 175, 379) : Cell(1, 352, 88, 381);
    const int bx = kConfirmX[i], by = a + 308;
    DrawSprite(static_cast<float>(bx), static_cast<float>(by), ArtB, &src, 0xFFFFFFFFu);
    const int down = pressed ? 2 : 0;
    Label(LargeFont, Texts[kTextConfirmLabel], RECT{bx, by + down, bx + 87, by + 29 + down},
          DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);

    HumanAnm& figure = *Figures[i];
    // The figures are placed from the window's top each frame, so they slide in and out with it.
    figure.PosX = static_cast<float>(kFigureX[i]);
    figure.PosY = static_cast<float>(a + 255);
    figure.Update(0, 0);
    if (figure.ShadowFrames) DrawTObj(figure.Shadow);
    DrawTObj(figure.Body);
  }
  if (Menu.Screen == kNewGameWindow) DrawHeroWays(a);
  if (Menu.Dialog != kNoDialog) DrawDialog();
}

void TTitle::DrawDialog() {
  const RECT frame = Cell(5, 385, 500, 505);
  // The dialog buttons are drawn at y 330, the top of kOkBox, kYesBox and kNoBox, so art and hit
  // boxes line up.
  DrawSprite(148, 262, ArtB, &frame, 0xFFFFFFFFu);
  auto button = [&](int x, const RECT& up, const RECT& down, int id, const Box& box) {
    // As with the confirm buttons, a button looks pressed only while the mouse stays on it.
    const bool pressed = Menu.Pressed == id && box.Contains(MouseX, MouseY);
    DrawSprite(static_cast<float>(x), 330, ArtA, pressed ? &down : &up, 0xFFFFFFFFu);
  };
  const RECT cross = Cell(239, 607, 287, 648), tick = Cell(239, 653, 287, 694);
  if (Menu.Dialog == kNoSaveNotice) {
    button(373, cross, Cell(373, 607, 422, 648), kNoticeOk, kOkBox);
  } else {
    button(337, tick, Cell(337, 653, 386, 694), kYes, kYesBox);
    button(418, cross, Cell(418, 607, 467, 648), kNo, kNoBox);
  }
  const Text text = Menu.Dialog == kNoSaveNotice ? kTextNoSaveNotice : kTextOverwriteQuestion;
  Label(SmallFont, Texts[text], RECT{235, 285, 560, 326}, DT_CENTER | DT_VCENTER | DT_WORDBREAK,
        kYellow);
}

void TTitle::DrawSummary() {
  for (int i = 0; i < 2; ++i) {
    // Only the summary of the hero under the mouse is shown.
    if (!kHeroBox[i].Contains(MouseX, MouseY)) continue;
    const int x = kSummaryX[i];
    DrawColourBox(static_cast<float>(x), 260, 160, 122, kSummaryBack);
    Label(SmallFont, SummaryShown[i], RECT{x + 10, 267, x + 160, 375},
          DT_LEFT | DT_VCENTER | DT_WORDBREAK, kYellow);
  }
}

void TTitle::DrawHeroWays(int window_top) {
  for (int i = 0; i < 2; ++i) {
    // The boxes sit a fixed 120 rows below the window's top, so they move with the slide.
    const int x = kWayX[i], y = window_top + kWayTop;
    DrawColourBox(static_cast<float>(x), static_cast<float>(y), kWayWidth, kWayHeight,
                  kSummaryBack);
    const uint32_t colour = Menu.Selected == i + 1 ? kGold : kYellow;
    Label(SmallFont, Texts[kTextHero1Name + i], RECT{x + 8, y + 6, x + kWayWidth - 8, y + 28},
          DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
    Label(SmallFont, Texts[kTextHero1Way + i],
          RECT{x + 8, y + 30, x + kWayWidth - 8, y + kWayHeight - 6}, DT_LEFT | DT_WORDBREAK,
          colour);
  }
}
