// "locale.json": each interface text (its English wording is the key) mapped
// to its translation in every language the game offers. The font draws
// Latin-1 only, so translations keep to it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"

namespace Zelvane::MediaTool {

namespace {

struct Entry {
  const char* key;
  const char* de;
  const char* es;
  const char* fr;
  const char* it;
  const char* nl;
};

// Add a line here for every new text of the interface.
const std::vector<Entry> kTexts = {
    // Player types of the local game menu.
    {"Human", "Mensch", "Humano", "Humain", "Umano", "Mens"},
    {"Computer (easy)", "Computer (leicht)", "Ordenador (fácil)", "Ordinateur (facile)", "Computer (facile)",
     "Computer (makkelijk)"},
    {"Computer (medium)", "Computer (mittel)", "Ordenador (medio)", "Ordinateur (moyen)", "Computer (medio)",
     "Computer (gemiddeld)"},
    {"Computer (expert)", "Computer (Experte)", "Ordenador (experto)", "Ordinateur (expert)", "Computer (esperto)",
     "Computer (expert)"},
    // Grid rendering modes of the options menu.
    {"Fast 2D", "Schnelles 2D", "2D rápido", "2D rapide", "2D veloce", "Snelle 2D"},
    {"2D", "2D", "2D", "2D", "2D", "2D"},
    {"2D + Reflexions", "2D + Spiegelungen", "2D + Reflejos", "2D + Reflets", "2D + Riflessi", "2D + Reflecties"},
    {"2D + Particles", "2D + Partikel", "2D + Partículas", "2D + Particules", "2D + Particelle", "2D + Deeltjes"},
    {"2D + R. + P.", "2D + S. + P.", "2D + R. + P.", "2D + R. + P.", "2D + R. + P.", "2D + R. + D."},
    {"3D", "3D", "3D", "3D", "3D", "3D"},
    {"3D + Reflexions", "3D + Spiegelungen", "3D + Reflejos", "3D + Reflets", "3D + Riflessi", "3D + Reflecties"},
    {"3D + Particles", "3D + Partikel", "3D + Partículas", "3D + Particules", "3D + Particelle", "3D + Deeltjes"},
    {"3D + R. + P.", "3D + S. + P.", "3D + R. + P.", "3D + R. + P.", "3D + R. + P.", "3D + R. + D."},
    // Internet connection and lobby.
    {"Please wait...", "Bitte warten...", "Espere, por favor...", "Veuillez patienter...", "Attendere prego...",
     "Even geduld..."},
    {"You must enter a user and a password.", "Bitte Benutzernamen und Passwort eingeben.",
     "Debe introducir un usuario y una contraseña.", "Vous devez saisir un utilisateur et un mot de passe.",
     "Occorre inserire un utente e una password.", "Voer een gebruiker en een wachtwoord in."},
    {"Saved password is invalid. Please re-enter it.", "Das gespeicherte Passwort ist ungültig. Bitte erneut eingeben.",
     "La contraseña guardada no es válida. Vuelva a introducirla.",
     "Le mot de passe enregistré n'est pas valide. Veuillez le saisir à nouveau.",
     "La password salvata non è valida. Inserirla di nuovo.",
     "Het opgeslagen wachtwoord is ongeldig. Voer het opnieuw in."},
    {"Could not connect to the server. :(", "Keine Verbindung zum Server möglich. :(",
     "No se pudo conectar con el servidor. :(", "Impossible de se connecter au serveur. :(",
     "Impossibile connettersi al server. :(", "Kan geen verbinding maken met de server. :("},
    {"May be update the game manually from the website?", "Vielleicht das Spiel von der Webseite aktualisieren?",
     "¿Quizás actualizar el juego desde el sitio web?", "Peut-être mettre à jour le jeu depuis le site web ?",
     "Forse aggiornare il gioco dal sito web?", "Misschien het spel bijwerken via de website?"},
    {"Disconnected.", "Verbindung getrennt.", "Desconectado.", "Déconnecté.", "Disconnesso.", "Verbinding verbroken."},
    {"Join Now!", "Jetzt mitmachen!", "¡Únete ya!", "Inscrivez-vous !", "Iscriviti ora!", "Doe nu mee!"},
};

}  // namespace

void MakeLocale(const MediaContext& context) {
  const std::filesystem::path& media = context.media;
  nlohmann::json document = nlohmann::json::object();
  for (const Entry& entry : kTexts) {
    document[entry.key] = {{"de", entry.de}, {"en", entry.key}, {"es", entry.es},
                           {"fr", entry.fr}, {"it", entry.it},  {"nl", entry.nl}};
  }
  WriteFile(media / "locale.json", document.dump(2) + "\n");
}

}  // namespace Zelvane::MediaTool
