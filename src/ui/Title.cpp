#include "ui/Title.h"

// The screen's art, fonts, figures and buttons come with the title screen's own work; until
// then the title mode shows the frame's background and cursor only.
TTitle::TTitle() = default;
TTitle::~TTitle() = default;
void TTitle::Show() {}
void TTitle::LButtonDown(int, int) {}
void TTitle::LButtonUp(int, int) {}
void TTitle::RButtonUp(int, int) {}
void TTitle::OnLostDevice() {}
void TTitle::OnResetDevice() {}
