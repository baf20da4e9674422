// A language overlay over another file system.
//
// With a language set, a request for "Sounds/GUI/Slash.wav" returns
// "Sounds/GUI/Slash.fr.wav" when that variant exists (language "fr"), and the
// plain file otherwise, so a language only provides the files it changes.
#pragma once

#include <memory>
#include <string>

#include "Tovrel/Game/Res/IFileSystem.h"

namespace Tovrel::Game::Res {

class MultilingualFileSystem : public IFileSystem {
 public:
  // Wraps `inner` (must not be null) and starts with the user's interface
  // language ("de", "en", "es", "fr", "it" or "nl"; "en" for any other).
  explicit MultilingualFileSystem(std::shared_ptr<IFileSystem> inner);

  // An empty text turns the overlay off; any other code is used in lower case
  // (ASCII). No list of known codes is kept.
  void SetLanguage(const std::string& language);

  // "" when no language is set, else "." followed by the code, e.g. ".fr".
  const std::string& GetLanguageSuffix() const { return suffix_; }

  // The wrapped file system's answer; the language plays no part.
  bool IsFileExists(const std::string& name) const override;

  // The language variant when it exists, else the plain file. A file missing in
  // both forms raises the wrapped file system's error for the plain name.
  Bytes LoadResource(const std::string& name) override;

  // `name` with the suffix inserted before the extension of its last component
  // ("a/b.png" + ".fr" gives "a/b.fr.png"; "a/b" gives "a/b.fr").
  static std::string InsertSuffix(const std::string& name, const std::string& suffix);

 private:
  std::shared_ptr<IFileSystem> inner_;
  std::string suffix_;
};

}  // namespace Tovrel::Game::Res
