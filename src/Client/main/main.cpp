/*
 * Hands the command line to RunClient and returns its exit code.
 */
#include "EntryPoint.h"

int main(int argc, char** argv) {
  return Tovrel::RunClient(argc, argv);
}
