/* A Windows program that does nothing, linked with the resources of Ekranix.exe: the
   build.executable tests link it with and without each group of PE header options to show
   that check-executable tells them apart. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  (void)instance;
  (void)previous;
  (void)command_line;
  (void)show;
  return 0;
}
