// The program's entry: parses the command line, runs the application until it
// quits and turns failures into exit code 1.
#pragma once

namespace Tovrel {

// Returns the process exit code: 0 after a normal quit, 1 after a fatal error.
int RunClient(int argc, char** argv);

}  // namespace Tovrel
