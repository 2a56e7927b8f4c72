#pragma once
// The title screen object: alive only in title mode. It records the player's choice in
// `Result` (0 none yet, 1 continue, 2 new game, 3 quit) and the chosen hero; the shell reads
// them after each left button release.
class TTitle {
 public:
  TTitle();
  ~TTitle();
  TTitle(const TTitle&) = delete;
  TTitle& operator=(const TTitle&) = delete;

  void Show();
  void LButtonDown(int x, int y);
  void LButtonUp(int x, int y);
  void RButtonUp(int x, int y);
  void OnLostDevice();
  void OnResetDevice();

  int Result = 0;
  int SelectedHero = 0;  // 1 or 2 once chosen
};
