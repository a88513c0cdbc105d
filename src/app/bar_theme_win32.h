// The bar's theme on the screen: the brushes and colours its controls are
// painted with when the user's apps are dark, and Windows 11's rounded corners.
#pragma once

#include <windows.h>

namespace vm {

class BarTheme {
 public:
  BarTheme() = default;
  ~BarTheme();
  BarTheme(const BarTheme&) = delete;
  BarTheme& operator=(const BarTheme&) = delete;

  // Reads the user's choice and repaints bar in it; asks the window manager for
  // rounded corners where it offers them (looked up at run time: older systems
  // have no such attribute).
  void Apply(HWND bar);
  bool dark() const { return dark_; }
  // The answer to a WM_CTLCOLOR* message: the brush to paint with, its text
  // colours set on dc; nullptr in the light theme (the system's own colours).
  HBRUSH ColorFor(UINT message, HDC dc) const;

 private:
  void Release();
  bool dark_ = false;
  HBRUSH background_ = nullptr;
  HBRUSH field_ = nullptr;
};

}  // namespace vm
