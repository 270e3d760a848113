#pragma once
// The one window of the Wine tests' small Windows programs: borderless,
// topmost, shown without taking the foreground, destroyed by a left-button
// press on it or after a minute (so a test that fails half-way leaves nothing
// running); its end ends the program's message loop.

#include <windows.h>

namespace zelvar::winetest {

// Registers the window class `class_name` with `background` and makes the
// window, hidden, with its give-up timer running; nullptr when it cannot.
HWND CreatePopupWindow(const char* class_name, const char* title, HBRUSH background, int left,
                       int top, int width, int height);

// Shows the window without activating it, at once when `delay_ms` is 0, else
// `delay_ms` later (from the message loop).
void ShowPopupWindow(HWND window, UINT delay_ms = 0);

// Dispatches the thread's messages until the window has been destroyed.
void RunMessageLoop();

}  // namespace zelvar::winetest
