// The console command "Resign": gives up the Internet game in progress (the
// server ends it for the opponent, who is told so).
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Tovrel/Console/ICommand.h"
#include "Tovrel/Net/ClientSessionManager.h"

namespace Tovrel::Zelvane::Client::GameState {

class ResignCommand : public Tovrel::Console::ICommand {
 public:
  // `playing` tells whether an Internet game is in progress.
  ResignCommand(std::shared_ptr<Net::ClientSessionManager> net, std::function<bool()> playing)
      : net_(std::move(net)), playing_(std::move(playing)) {}

  const char* GetName() const override { return "Resign"; }
  const char* GetDescription() const override { return "Resign the Internet game in progress."; }
  const char* GetHelp() override { return "Ends the Internet game in progress: your opponent wins."; }
  // 0 when sent; 1 outside an Internet game or without a connection.
  int Execute(int argc, char** argv, Tovrel::Console::ITerminal& terminal) override;

 private:
  std::shared_ptr<Net::ClientSessionManager> net_;
  std::function<bool()> playing_;
};

}  // namespace Tovrel::Zelvane::Client::GameState
