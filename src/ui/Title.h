#pragma once
// The title screen object: alive only in title mode. It shows the title picture with its
// three buttons (continue, new game, quit), slides in the window where a hero is chosen, and
// records the player's choice in `Result` (0 none yet, 1 continue, 2 new game, 3 quit) and the
// chosen hero; the shell reads them after each left button release.
#include <memory>
#include <string>
#include <vector>

#include "data/Messages.h"
#include "platform/Font.h"
#include "platform/Texture.h"
#include "ui/HeroSlot.h"
#include "ui/LanguageRow.h"
#include "ui/Selection.h"
#include "ui/TitleMenu.h"

class HumanAnm;

class TTitle {
 public:
  explicit TTitle(GameTexts& texts);
  ~TTitle();
  TTitle(const TTitle&) = delete;
  TTitle& operator=(const TTitle&) = delete;

  void Show();
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonUp(int x, int y);
  // A pad or key press on the title: moves the selection, or presses where it is as the mouse
  // would (cancel as the right button). True when it was one the title uses.
  bool Press(ui::Nav nav);
  // The --state pad_focus value: null or {"panel": "title", "item", "shown"}.
  std::string FocusJson() const;
  void OnLostDevice();
  void OnResetDevice();

  int Result() const { return Menu.Result; }
  int SelectedHero() const { return Menu.Selected; }  // 1 or 2 once chosen

  title::TitleMenu Menu;
  HeroSlot Slots[2];
  title::LanguageRow Languages;
  ui::Selection Focus;

 private:
  // Text slots, in the order the screen reads them.
  enum Text {
    kTextContinueLabel,
    kTextNewGameLabel,
    kTextQuitLabel,
    kTextHero1Name,
    kTextHero2Name,
    kTextConfirmLabel,
    kTextCancelLabel,
    kTextNoSaveNotice,
    kTextOverwriteQuestion,
    kTextContinueTitle,
    kTextNewGameTitle,
    kTextHero1Way,  // how each hero fights, beside the new game window
    kTextHero2Way,
    kTextCount
  };

  // The texts, pictures and fonts of the language the run reads; let go before another is read.
  void LoadLanguage();
  void ReleaseLanguage();
  // A press on the language row in the main menu: true when it was one (and it is taken).
  bool LanguageClick(int x, int y, bool release);
  void DrawLanguages();
  void React(const title::Reaction& r);
  // Offers the screen's places to the selection: the dialog's buttons, or the heroes and their
  // confirm buttons, or the main buttons and the languages.
  void OfferSpots();
  void DrawMainButtons();
  void DrawWindow(const title::WindowView& view);
  void DrawDialog();
  void DrawSummary();
  void DrawHeroWays(int window_top);

  platform::Texture* ArtA = nullptr;  // the title picture, its bottom bar and button cells
  platform::Texture* ArtB = nullptr;  // the selection window, its buttons and the dialog
  platform::Font* SmallFont = nullptr;
  platform::Font* LargeFont = nullptr;
  std::unique_ptr<HumanAnm> Figures[2];
  std::string Texts[kTextCount];
  std::string SummaryShown[2];
  std::vector<platform::Font*> LanguageFonts;  // each language's name in its own face
  GameTexts& texts_;
};
