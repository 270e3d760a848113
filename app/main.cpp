// The Windows program's entry: picks nothing itself; the linked backend
// provides the platform, the core does the rest.

#include "app/program.h"

int main(int argc, char** argv) {
  return zelvar::RunProgram(argc, argv, "Application Error");
}
