// The console library: commands, variables, command lists, terminals and the
// shell. Include this header, or the single headers it gathers.
#pragma once

#include "Tovrel/Console/CommandList.h"
#include "Tovrel/Console/Commands/Clear.h"
#include "Tovrel/Console/Commands/Help.h"
#include "Tovrel/Console/Commands/History.h"
#include "Tovrel/Console/Commands/Version.h"
#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Console/ITerminal.h"
#include "Tovrel/Console/IVariable.h"
#include "Tovrel/Console/Shell.h"
#include "Tovrel/Console/Variables/Boolean.h"
#include "Tovrel/Console/Variables/Float.h"
#include "Tovrel/Console/Variables/String.h"
