#pragma once

#include <string>

#include "Tovrel/Console/ICommand.h"

namespace Tovrel::Console::Commands {

// Prints the application's name, version name, version number, build text and
// the date and time at which the console library was compiled:
//   "Zelvane version info\n\nVersion name:     ...\nVersion number:   7\n..."
class Version : public ICommand {
 public:
  Version(std::string application, std::string version_name, float version_number, std::string build)
      : application_(std::move(application)),
        version_name_(std::move(version_name)),
        version_number_(version_number),
        build_(std::move(build)) {}

  const char* GetName() const override { return "Version"; }
  const char* GetDescription() const override { return "Application version info."; }
  const char* GetHelp() override { return "Displays current application's version info."; }
  int Execute(int argc, char** argv, ITerminal& terminal) override;

  // The text Execute prints.
  std::string GetText() const;
  // The parts it was made of ("Zelvane", "7.0 (c49bb934) Win ").
  const std::string& GetApplication() const { return application_; }
  const std::string& GetVersionName() const { return version_name_; }
  float GetVersionNumber() const { return version_number_; }
  const std::string& GetBuild() const { return build_; }

 private:
  std::string application_;
  std::string version_name_;
  float version_number_;
  std::string build_;
};

}  // namespace Tovrel::Console::Commands
