// "locale.json": each interface text (its English wording is the key) mapped
// to its translation in every language the game offers. The font draws
// Latin-1 only, so translations keep to it.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "Generators.h"
#include "MediaWriters.h"
#include "Tovrel/Zelvane/GameRules.h"

namespace Zelvane::MediaTool {

namespace {

using Tovrel::Zelvane::GameRule;

// The rules' names and help texts are written once, in the rules themselves.
const char* Name(GameRule rule) {
  // The key is whatever GameRules returns for the rule, so a change to a rule's English name in
  // the rules moves its key with it, and the German to Dutch wordings on the same line stay
  // attached to it.
  return Tovrel::Zelvane::GameRules::GetGameRuleName(rule);
}
// The help text is also taken straight from the rules and becomes the key of its entry. The
// translated help texts must therefore follow the English one whenever it changes, since nothing
// here compares their content.
const char* Help(GameRule rule) {
  return Tovrel::Zelvane::GameRules::GetGameRuleHelp(rule);
}

// One line of kTexts, filled positionally by the aggregate initialisers, so the field order here
// is the order every line must give its languages in. A line that leaves out trailing fields gets
// null pointers for them, which Check rejects.
struct Entry {
  // This is the English wording. It serves as the JSON key and is also written as the "en" value,
  // so English needs no field of its own.
  const char* key;
  // The German wording, written under "de". The remaining fields likewise go under "es", "fr",
  // "it" and "nl" in MakeLocale.
  const char* de;
  const char* es;
  const char* fr;
  const char* it;
  const char* nl;
};

// Add a line here for every new text of the interface.
const std::vector<Entry> kTexts = {
    // The main menu's choices.
    {"Local game", "Lokales Spiel", "Juego local", "Partie locale", "Gioco locale", "Lokaal spel"},
    {"Internet game", "Internetspiel", "Juego en red", "Partie en ligne", "Gioco online", "Internetspel"},
    {"Options", "Optionen", "Opciones", "Options", "Opzioni", "Opties"},
    {"Credits", "Mitwirkende", "Créditos", "Crédits", "Crediti", "Makers"},
    {"Quit", "Beenden", "Salir", "Quitter", "Esci", "Afsluiten"},
    // The lobby's buttons.
    {"Join", "Beitreten", "Unirse", "Rejoindre", "Entra", "Meedoen"},
    {"Create", "Erstellen", "Crear", "Créer", "Crea", "Maken"},
    {"Ready", "Bereit", "Listo", "Prêt", "Pronto", "Klaar"},
    {"Leave", "Verlassen", "Salir", "Quitter", "Esci", "Verlaten"},
    {"Send", "Senden", "Enviar", "Envoyer", "Invia", "Stuur"},
    // Labels of the menus' panels.
    {"White", "Weiß", "Blancas", "Blancs", "Bianco", "Wit"},
    {"Black", "Schwarz", "Negras", "Noirs", "Nero", "Zwart"},
    {"Back", "Zurück", "Atrás", "Retour", "Indietro", "Terug"},
    {"Next", "Weiter", "Siguiente", "Suivant", "Avanti", "Verder"},
    {"Validate", "Annehmen", "Aceptar", "Valider", "Conferma", "Akkoord"},
    {"Cancel", "Abbrechen", "Cancelar", "Annuler", "Annulla", "Annuleren"},
    {"OK", "OK", "OK", "OK", "OK", "OK"},
    {"Rules:", "Regeln:", "Reglas:", "Règles :", "Regole:", "Regels:"},
    {"Turn:", "Zug:", "Turno:", "Tour :", "Turno:", "Beurt:"},
    {"Round:", "Runde:", "Ronda:", "Manche :", "Round:", "Ronde:"},
    {"none", "keine", "ninguno", "aucune", "nessuno", "geen"},
    {"Video mode", "Videomodus", "Modo de vídeo", "Mode vidéo", "Modalità video", "Videomodus"},
    {"Full screen", "Vollbild", "Pantalla completa", "Plein écran", "Schermo intero", "Volledig scherm"},
    {"Gamma", "Gamma", "Gamma", "Gamma", "Gamma", "Gamma"},
    {"Effects", "Effekte", "Efectos", "Effets", "Effetti", "Effecten"},
    {"Music", "Musik", "Música", "Musique", "Musica", "Muziek"},
    {"Grid", "Gitter", "Tablero", "Grille", "Griglia", "Rooster"},
    // Player types of the local game menu.
    {"Human", "Mensch", "Humano", "Humain", "Umano", "Mens"},
    {"Computer (easy)", "Computer (leicht)", "Ordenador (fácil)", "Ordinateur (facile)", "Computer (facile)",
     "Computer (makkelijk)"},
    {"Computer (medium)", "Computer (mittel)", "Ordenador (medio)", "Ordinateur (moyen)", "Computer (medio)",
     "Computer (gemiddeld)"},
    {"Computer (expert)", "Computer (Experte)", "Ordenador (experto)", "Ordinateur (expert)", "Computer (esperto)",
     "Computer (expert)"},
    {"Computer (perfect)", "Computer (perfekt)", "Ordenador (perfecto)", "Ordinateur (parfait)", "Computer (perfetto)",
     "Computer (perfect)"},
    {"Hint: column {}", "Tipp: Spalte {}", "Pista: columna {}", "Conseil : colonne {}", "Suggerimento: colonna {}",
     "Tip: kolom {}"},
    // The coach's analysis overlay.
    {"Win in {}", "Sieg in {}", "Victoria en {}", "Victoire en {}", "Vittoria in {}", "Winst in {}"},
    {"Loss in {}", "Niederlage in {}", "Derrota en {}", "Défaite en {}", "Sconfitta in {}", "Verlies in {}"},
    {"Win", "Sieg", "Victoria", "Victoire", "Vittoria", "Winst"},
    {"Loss", "Niederlage", "Derrota", "Défaite", "Sconfitta", "Verlies"},
    {"Win or draw", "Sieg oder Remis", "Victoria o empate", "Victoire ou nul", "Vittoria o pari", "Winst of remise"},
    {"Draw or loss", "Remis oder Niederlage", "Empate o derrota", "Nul ou défaite", "Pari o sconfitta",
     "Remise of verlies"},
    {"~Win", "~Sieg", "~Victoria", "~Victoire", "~Vittoria", "~Winst"},
    {"~Loss", "~Niederlage", "~Derrota", "~Défaite", "~Sconfitta", "~Verlies"},
    {"~Even", "~Offen", "~Igualado", "~Égal", "~Pari", "~Gelijk"},
    {"Column values for the player to move: win, draw or loss in N moves",
     "Wert jeder Spalte für den Spieler am Zug: Sieg, Remis oder Niederlage in N Zügen",
     "Valor de cada columna para quien mueve: victoria, empate o derrota en N jugadas",
     "Valeur de chaque colonne pour le joueur au trait : victoire, nul ou défaite en N coups",
     "Valore di ogni colonna per chi muove: vittoria, pareggio o sconfitta in N mosse",
     "Waarde van elke kolom voor wie aan zet is: winst, remise of verlies in N zetten"},
    {"Estimated column values for the player to move (expert search)",
     "Geschätzter Wert jeder Spalte für den Spieler am Zug (Expertensuche)",
     "Valor estimado de cada columna para quien mueve (búsqueda experta)",
     "Valeur estimée de chaque colonne pour le joueur au trait (recherche experte)",
     "Valore stimato di ogni colonna per chi muove (ricerca esperta)",
     "Geschatte waarde van elke kolom voor wie aan zet is (expertzoektocht)"},
    {"The analysis is not available in network games.", "Die Analyse gibt es in Netzwerkspielen nicht.",
     "El análisis no está disponible en las partidas en red.",
     "L'analyse n'est pas disponible dans les parties en réseau.", "L'analisi non è disponibile nelle partite in rete.",
     "De analyse is niet beschikbaar in netwerkspellen."},
    // The coach's review of a game.
    {"{} kept the value of every position.", "{} hat den Wert jeder Stellung gehalten.",
     "{} mantuvieron el valor de cada posición.", "{} ont gardé la valeur de chaque position.",
     "{} ha mantenuto il valore di ogni posizione.", "{} hield de waarde van elke stelling."},
    {"Move {}, {}, column {}: drawn -> lost; column {} kept the draw",
     "Zug {}, {}, Spalte {}: remis -> verloren; Spalte {} hielt das Remis",
     "Jugada {}, {}, columna {}: tablas -> perdida; la columna {} mantenía el empate",
     "Coup {}, {}, colonne {} : nul -> perdu ; la colonne {} gardait le nul",
     "Mossa {}, {}, colonna {}: pari -> persa; la colonna {} manteneva il pari",
     "Zet {}, {}, kolom {}: remise -> verloren; kolom {} hield de remise"},
    {"Move {}, {}, column {}: won -> drawn; column {} kept the win",
     "Zug {}, {}, Spalte {}: gewonnen -> remis; Spalte {} hielt den Sieg",
     "Jugada {}, {}, columna {}: ganada -> tablas; la columna {} mantenía la victoria",
     "Coup {}, {}, colonne {} : gagné -> nul ; la colonne {} gardait la victoire",
     "Mossa {}, {}, colonna {}: vinta -> pari; la colonna {} manteneva la vittoria",
     "Zet {}, {}, kolom {}: gewonnen -> remise; kolom {} hield de winst"},
    {"Move {}, {}, column {}: won -> lost; column {} kept the win",
     "Zug {}, {}, Spalte {}: gewonnen -> verloren; Spalte {} hielt den Sieg",
     "Jugada {}, {}, columna {}: ganada -> perdida; la columna {} mantenía la victoria",
     "Coup {}, {}, colonne {} : gagné -> perdu ; la colonne {} gardait la victoire",
     "Mossa {}, {}, colonna {}: vinta -> persa; la colonna {} manteneva la vittoria",
     "Zet {}, {}, kolom {}: gewonnen -> verloren; kolom {} hield de winst"},
    {"Only a finished classic local game can be reviewed.",
     "Nur ein beendetes klassisches lokales Spiel kann besprochen werden.",
     "Solo se puede revisar una partida local clásica terminada.",
     "Seule une partie locale classique terminée peut être revue.",
     "Si può rivedere solo una partita locale classica finita.",
     "Alleen een afgelopen klassiek lokaal spel kan worden besproken."},
    {"Computer (perfect) plays as Computer (expert) in this variant.",
     "Computer (perfekt) spielt in dieser Variante wie Computer (Experte).",
     "Ordenador (perfecto) juega como Ordenador (experto) en esta variante.",
     "Ordinateur (parfait) joue comme Ordinateur (expert) dans cette variante.",
     "Computer (perfetto) gioca come Computer (esperto) in questa variante.",
     "Computer (perfect) speelt in deze variant als Computer (expert)."},
    // Grid rendering modes and the notice of the options menu.
    {"Fast 2D", "Schnelles 2D", "2D rápido", "2D rapide", "2D veloce", "Snelle 2D"},
    {"2D", "2D", "2D", "2D", "2D", "2D"},
    {"2D + Reflexions", "2D + Spiegelungen", "2D + Reflejos", "2D + Reflets", "2D + Riflessi", "2D + Reflecties"},
    {"2D + Particles", "2D + Partikel", "2D + Partículas", "2D + Particules", "2D + Particelle", "2D + Deeltjes"},
    {"2D + R. + P.", "2D + S. + P.", "2D + R. + P.", "2D + R. + P.", "2D + R. + P.", "2D + R. + D."},
    {"3D", "3D", "3D", "3D", "3D", "3D"},
    {"3D + Reflexions", "3D + Spiegelungen", "3D + Reflejos", "3D + Reflets", "3D + Riflessi", "3D + Reflecties"},
    {"3D + Particles", "3D + Partikel", "3D + Partículas", "3D + Particules", "3D + Particelle", "3D + Deeltjes"},
    {"3D + R. + P.", "3D + S. + P.", "3D + R. + P.", "3D + R. + P.", "3D + R. + P.", "3D + R. + D."},
    {"You have to restart the application before some changes take effect.",
     "Einige Änderungen werden erst nach einem Neustart des Spiels wirksam.",
     "Debe reiniciar la aplicación para que algunos cambios surtan efecto.",
     "Vous devez redémarrer l'application pour que certains changements prennent effet.",
     "Occorre riavviare l'applicazione perché alcune modifiche abbiano effetto.",
     "Start het programma opnieuw om sommige wijzigingen te laten ingaan."},
    // Rule variants, as the in-game panel shows them.
    {Name(GameRule::Classic), "Klassisch", "Clásico", "Classique", "Classico", "Klassiek"},
    {Name(GameRule::NoFillC), "Endlos K.", "Sin llenar C.", "Sans fin C.", "Senza fine C.", "Eindeloos K."},
    {Name(GameRule::Grid10x10C), "10x10 K.", "10x10 C.", "10x10 C.", "10x10 C.", "10x10 K."},
    {Name(GameRule::TwoCounters), "2 pro Zug", "2 por turno", "2 par tour", "2 per turno", "2 per beurt"},
    {Name(GameRule::Reversed), "Umgekehrt", "Invertido", "Inversé", "Invertito", "Omgekeerd"},
    {Name(GameRule::Special), "Spezial", "Especial", "Spécial", "Speciale", "Speciaal"},
    // The rules menu's help texts, one per variant.
    {Help(GameRule::Classic),
     "Klassische Regeln von Vier in einer Reihe.\nDie Spieler werfen abwechselnd einen Stein ihrer Farbe ein. Wer "
     "eine Reihe von 4 in beliebiger Richtung bildet, hat gewonnen.",
     "Reglas clásicas del cuatro en línea.\nCada jugador deja caer por turnos una ficha de su color. Quien forma una "
     "línea de 4 en cualquier dirección, gana.",
     "Règles classiques du quatre en ligne.\nChaque joueur lâche à son tour un pion de sa couleur. Le premier qui "
     "forme une ligne de 4 dans n'importe quelle direction a gagné.",
     "Regole classiche del quattro in fila.\nOgni giocatore fa cadere a turno una pedina del suo colore. Chi forma "
     "una linea di 4 in qualsiasi direzione ha vinto.",
     "Klassieke regels van vier op een rij.\nDe spelers laten om beurten een schijf van hun kleur vallen. Wie een rij "
     "van 4 maakt, in welke richting ook, heeft gewonnen."},
    {Help(GameRule::NoFillC),
     "Wie Klassisch, mit folgenden Änderungen:\nSobald in jeder Spalte mindestens ein Stein liegt, fallen die Steine "
     "der untersten Reihe heraus und alle anderen rutschen eine Reihe nach unten.",
     "Igual que Clásico, con estos cambios:\nCuando hay al menos una ficha en cada columna, las fichas de la primera "
     "fila caen y todas las demás bajan una fila.",
     "Comme Classique, avec ces changements :\nQuand chaque colonne contient au moins un pion, les pions de la "
     "première ligne tombent et tous les autres descendent d'une ligne.",
     "Come Classico, con queste modifiche:\nQuando c'è almeno una pedina in ogni colonna, le pedine della prima riga "
     "cadono e tutte le altre scendono di una riga.",
     "Zoals Klassiek, met deze wijzigingen:\nZodra elke kolom minstens één schijf bevat, vallen de schijven van de "
     "onderste rij weg en zakken alle andere één rij omlaag."},
    {Help(GameRule::Grid10x10C),
     "Wie Klassisch, mit folgenden Änderungen:\nGespielt wird auf einem Gitter mit 10 Reihen und 10 Spalten (statt "
     "6x7).",
     "Igual que Clásico, con estos cambios:\nSe juega en una cuadrícula de 10 filas por 10 columnas (en lugar de 6x7).",
     "Comme Classique, avec ces changements :\nOn joue sur une grille de 10 lignes sur 10 colonnes (au lieu de 6x7).",
     "Come Classico, con queste modifiche:\nSi gioca su una griglia di 10 righe per 10 colonne (invece di 6x7).",
     "Zoals Klassiek, met deze wijzigingen:\nJe speelt op een rooster van 10 rijen bij 10 kolommen (in plaats van "
     "6x7)."},
    {Help(GameRule::TwoCounters),
     "Wie Klassisch, mit folgenden Änderungen:\nDu darfst in jedem Zug zwei Steine deiner Farbe einwerfen, außer im "
     "ersten Zug der Runde.",
     "Igual que Clásico, con estos cambios:\nPuedes dejar caer dos fichas de tu color en cada turno, salvo en el "
     "primer turno de la ronda.",
     "Comme Classique, avec ces changements :\nVous pouvez lâcher deux pions de votre couleur à chaque tour, sauf au "
     "premier tour de la manche.",
     "Come Classico, con queste modifiche:\nPuoi far cadere due pedine del tuo colore a ogni turno, tranne nel primo "
     "turno del round.",
     "Zoals Klassiek, met deze wijzigingen:\nJe mag elke beurt twee schijven van je kleur laten vallen, behalve in de "
     "eerste beurt van de ronde."},
    {Help(GameRule::Reversed),
     "Wie Klassisch, mit folgenden Änderungen:\nDie Wertung ist umgekehrt: Eine Reihe von 4 bringt dem Gegner "
     "Punkte.",
     "Igual que Clásico, con estos cambios:\nLa puntuación se invierte: hacer una línea de 4 da puntos al "
     "adversario.",
     "Comme Classique, avec ces changements :\nLe score est inversé : faire une ligne de 4 donne des points à "
     "l'adversaire.",
     "Come Classico, con queste modifiche:\nIl punteggio è invertito: fare una linea di 4 dà punti all'avversario.",
     "Zoals Klassiek, met deze wijzigingen:\nDe score is omgekeerd: een rij van 4 maken geeft punten aan de "
     "tegenstander."},
    {Help(GameRule::Special),
     "Wie 2 pro Zug, mit folgenden Änderungen:\nAls zweiten Stein kannst du einen von 3 Typen einwerfen:\n- Deine "
     "Farbe: wie üblich;\n- Grün: löscht den Stein, auf den er fällt;\n- Doppelweiß: wirft 2 neutrale Steine in die "
     "Spalte; sie zählen nicht.\nIst die unterste Reihe voll, wirft ein Stein in einer vollen Spalte sie hinaus. "
     "Kommt dasselbe Gitter 3-mal hintereinander, ist es unentschieden.",
     "Igual que 2 por turno, con estos cambios:\nComo segunda ficha puedes dejar caer uno de 3 tipos:\n- Tu color: "
     "como siempre;\n- Verde: borra la ficha sobre la que cae;\n- Doble blanca: deja caer 2 fichas neutras en la "
     "columna; no cuentan.\nCon la primera fila llena, jugar en una columna llena hace caer la primera fila. Si la "
     "misma cuadrícula se repite 3 veces seguidas, es empate.",
     "Comme 2 par tour, avec ces changements :\nVotre second pion peut être de l'un de 3 types :\n- Votre couleur : "
     "comme d'habitude ;\n- Vert : supprime le pion sur lequel il tombe ;\n- Double blanc : lâche 2 pions neutres "
     "dans la colonne ; ils ne comptent pas.\nPremière ligne pleine, jouer dans une colonne pleine fait tomber la "
     "première ligne. Si la même grille revient 3 fois de suite, la partie est nulle.",
     "Come 2 per turno, con queste modifiche:\nCome seconda pedina puoi far cadere uno di 3 tipi:\n- Il tuo colore: "
     "come al solito;\n- Verde: elimina la pedina su cui cade;\n- Doppio bianco: fa cadere 2 pedine neutre nella "
     "colonna; non contano.\nCon la prima riga piena, giocare in una colonna piena fa cadere la prima riga. Se la "
     "stessa griglia si ripete 3 volte di seguito, è patta.",
     "Zoals 2 per beurt, met deze wijzigingen:\nAls tweede schijf kun je een van 3 soorten laten vallen:\n- Je eigen "
     "kleur: zoals gewoonlijk;\n- Groen: verwijdert de schijf waarop hij valt;\n- Dubbel wit: laat 2 neutrale "
     "schijven in de kolom vallen; die tellen niet mee.\nIs de onderste rij vol, dan laat een schijf in een volle "
     "kolom die rij wegvallen. Komt hetzelfde rooster 3 keer na elkaar terug, dan is het gelijkspel."},
    // Internet connection screen.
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
    // Internet lobby.
    {"Join Now!", "Jetzt mitmachen!", "¡Únete ya!", "Inscrivez-vous !", "Iscriviti ora!", "Doe nu mee!"},
    {"Lost server connection.", "Verbindung zum Server verloren.", "Se perdió la conexión con el servidor.",
     "Connexion au serveur perdue.", "Connessione al server persa.", "Verbinding met de server verloren."},
    {"You must first select a room in the list.", "Wähle zuerst einen Raum in der Liste.",
     "Primero debe elegir una sala de la lista.", "Vous devez d'abord choisir une salle dans la liste.",
     "Occorre prima scegliere una stanza nella lista.", "Kies eerst een kamer in de lijst."},
    {"The rooms' list is empty. You may create one and wait for players to join it, or just wait until another "
     "player creates a room.",
     "Die Raumliste ist leer. Du kannst einen Raum eröffnen und auf Mitspieler warten oder warten, bis ein anderer "
     "Spieler einen Raum eröffnet.",
     "La lista de salas está vacía. Puede crear una y esperar a que se unan jugadores, o esperar a que otro jugador "
     "cree una sala.",
     "La liste des salles est vide. Vous pouvez en créer une et attendre que des joueurs la rejoignent, ou attendre "
     "qu'un autre joueur crée une salle.",
     "La lista delle stanze è vuota. Puoi crearne una e attendere che entrino altri giocatori, oppure attendere che "
     "un altro giocatore ne crei una.",
     "De lijst met kamers is leeg. Je kunt er een maken en wachten tot er spelers bij komen, of wachten tot een "
     "andere speler een kamer maakt."},
    {"Your game version does not support the game rules present in this room.",
     "Deine Spielversion unterstützt die Spielregeln dieses Raums nicht.",
     "Su versión del juego no admite las reglas de esta sala.",
     "Votre version du jeu ne gère pas les règles de cette salle.",
     "La tua versione del gioco non supporta le regole di questa stanza.",
     "Jouw versie van het spel ondersteunt de spelregels van deze kamer niet."},
    {"Please don't flood and wait a bit.", "Bitte nicht fluten, warte einen Moment.",
     "Por favor, no sature el chat y espere un poco.", "Merci de ne pas inonder le salon, patientez un peu.",
     "Per favore non intasare e aspetta un po'.", "Niet spammen alsjeblieft, wacht even."},
    {"Please do NOT flood the server.", "Bitte den Server NICHT fluten.", "Por favor, NO sature el servidor.",
     "Merci de NE PAS inonder le serveur.", "Per favore NON intasare il server.",
     "Overspoel de server NIET, alsjeblieft."},
    {"The act of flooding; filling to overflowing.", "Fluten: etwas bis zum Überlaufen füllen.",
     "Inundar: llenar hasta desbordar.", "Inonder : remplir jusqu'à déborder.", "Intasare: riempire fino a traboccare.",
     "Overspoelen: vullen tot het overloopt."},
    // Lines of the lobby's chat and room list; the placeholders keep their order.
    {"Private message from `{}`: {}", "Private Nachricht von `{}`: {}", "Mensaje privado de `{}`: {}",
     "Message privé de `{}` : {}", "Messaggio privato da `{}`: {}", "Privébericht van `{}`: {}"},
    {"Send \"{}\" to \"{}\"", "\"{}\" an \"{}\" gesendet", "Enviado \"{}\" a \"{}\"", "\"{}\" envoyé à \"{}\"",
     "Inviato \"{}\" a \"{}\"", "\"{}\" verstuurd naar \"{}\""},
    {"{:<16} Game rules not  supported by your game", "{:<16} Spielregeln von deinem Spiel nicht unterstützt",
     "{:<16} Reglas no admitidas por tu juego", "{:<16} Règles non gérées par votre jeu",
     "{:<16} Regole non supportate dal tuo gioco", "{:<16} Spelregels niet ondersteund door je spel"},
    // The options' accessibility row.
    {"Access", "Barrierefrei", "Accesibilidad", "Accessibilité", "Accessibilità", "Toegankelijk"},
    {"Shapes", "Formen", "Formas", "Formes", "Forme", "Vormen"},
    {"Safe colours", "Sichere Farben", "Colores seguros", "Couleurs sûres", "Colori sicuri", "Veilige kleuren"},
    {"Reduced motion", "Wenig Bewegung", "Menos movimiento", "Mouvement réduit", "Movimento ridotto",
     "Minder beweging"},
    {"Speech", "Sprache", "Voz", "Voix", "Voce", "Spraak"},
    // The options' quality of the 3D effects.
    {"Full quality", "Volle Qualität", "Calidad máxima", "Qualité maximale", "Qualità massima", "Volle kwaliteit"},
    {"Adaptive quality", "Angepasste Qualität", "Calidad adaptable", "Qualité adaptative", "Qualità adattiva",
     "Aangepaste kwaliteit"},
    // Spoken play: the moves, the clocks' warnings, the speech service.
    {"Spoken play", "Gesprochenes Spiel", "Juego hablado", "Jeu parlé", "Gioco parlato", "Gesproken spel"},
    {"White plays in column {}", "Weiß spielt in Spalte {}", "Blancas juegan en la columna {}",
     "Les blancs jouent dans la colonne {}", "Il bianco gioca nella colonna {}", "Wit speelt in kolom {}"},
    {"Black plays in column {}", "Schwarz spielt in Spalte {}", "Negras juegan en la columna {}",
     "Les noirs jouent dans la colonne {}", "Il nero gioca nella colonna {}", "Zwart speelt in kolom {}"},
    {"{} minutes left", "Noch {} Minuten", "Quedan {} minutos", "Plus que {} minutes", "Mancano {} minuti",
     "Nog {} minuten"},
    {"{} seconds left", "Noch {} Sekunden", "Quedan {} segundos", "Plus que {} secondes", "Mancano {} secondi",
     "Nog {} seconden"},
    {"Time is up", "Die Zeit ist um", "Se acabó el tiempo", "Le temps est écoulé", "Tempo scaduto", "De tijd is om"},
    {"No speech service answers: the game goes on without speech.",
     "Kein Sprachdienst antwortet: das Spiel geht ohne Sprache weiter.",
     "Ningún servicio de voz responde: el juego sigue sin voz.",
     "Aucun service vocal ne répond : le jeu continue sans voix.",
     "Nessun servizio vocale risponde: il gioco continua senza voce.",
     "Geen spraakdienst antwoordt: het spel gaat verder zonder spraak."},
    // The in-game status line: whose turn it is, the round's result.
    {"White to play", "Weiß ist am Zug", "Juegan blancas", "Aux blancs de jouer", "Tocca al bianco", "Wit is aan zet"},
    {"Black to play", "Schwarz ist am Zug", "Juegan negras", "Aux noirs de jouer", "Tocca al nero", "Zwart is aan zet"},
    {"White wins", "Weiß gewinnt", "Ganan blancas", "Les blancs gagnent", "Vince il bianco", "Wit wint"},
    {"Black wins", "Schwarz gewinnt", "Ganan negras", "Les noirs gagnent", "Vince il nero", "Zwart wint"},
    {"Draw", "Unentschieden", "Empate", "Match nul", "Pareggio", "Gelijkspel"},
    // Screens that could not be shown.
    {"This screen could not be shown.", "Dieser Bildschirm konnte nicht angezeigt werden.",
     "No se pudo mostrar esta pantalla.", "Cet écran n'a pas pu être affiché.",
     "Impossibile mostrare questa schermata.", "Dit scherm kon niet worden getoond."},
    {"The game could not be started.", "Das Spiel konnte nicht gestartet werden.", "No se pudo iniciar la partida.",
     "La partie n'a pas pu être lancée.", "Impossibile avviare la partita.", "Het spel kon niet worden gestart."},
    // The in-game chat.
    {"<Player {} connected>", "<Spieler {} verbunden>", "<Jugador {} conectado>", "<Joueur {} connecté>",
     "<Giocatore {} connesso>", "<Speler {} verbonden>"},
    {"<Disconnected>", "<Verbindung getrennt>", "<Desconectado>", "<Déconnecté>", "<Disconnesso>",
     "<Verbinding verbroken>"},
    {"Your opponent has left the game;", "Dein Gegner hat das Spiel verlassen;",
     "Tu adversario ha abandonado la partida;", "Votre adversaire a quitté la partie ;",
     "Il tuo avversario ha lasciato la partita;", "Je tegenstander heeft het spel verlaten;"},
    {"Click on \"END GAME\" to return to the chat room.", "Klicke auf \"END GAME\", um zum Chatraum zurückzukehren.",
     "Pulsa \"END GAME\" para volver a la sala de chat.", "Cliquez sur \"END GAME\" pour retourner au salon.",
     "Fai clic su \"END GAME\" per tornare alla chat.", "Klik op \"END GAME\" om terug te gaan naar de chatruimte."},
    // A dropped connection, its resumption, resignation and forfeit.
    {"Connection to the server lost.", "Verbindung zum Server verloren.", "Se perdió la conexión con el servidor.",
     "Connexion au serveur perdue.", "Connessione al server persa.", "Verbinding met de server verloren."},
    {"Reconnecting in {} s (attempt {})...", "Neue Verbindung in {} s (Versuch {})...",
     "Reconectando en {} s (intento {})...", "Reconnexion dans {} s (essai {})...",
     "Riconnessione tra {} s (tentativo {})...", "Opnieuw verbinden over {} s (poging {})..."},
    {"Reconnecting...", "Verbinde neu...", "Reconectando...", "Reconnexion...", "Riconnessione...",
     "Opnieuw verbinden..."},
    {"Give up", "Aufgeben", "Rendirse", "Abandonner", "Rinuncia", "Opgeven"},
    {"Watch", "Zuschauen", "Mirar", "Regarder", "Guarda", "Kijken"},
    {"Watching", "Sie schauen zu", "Mirando", "Vous regardez", "Stai guardando", "U kijkt mee"},
    {"Watchers: {}", "Zuschauer: {}", "Espectadores: {}", "Spectateurs : {}", "Spettatori: {}", "Kijkers: {}"},
    {"Spectators' chat", "Chat der Zuschauer", "Chat de espectadores", "Discussion des spectateurs",
     "Chat degli spettatori", "Chat van de kijkers"},
    {"The game you watched is over.", "Die Partie, der Sie zugeschaut haben, ist vorbei.",
     "La partida que mirabas ha terminado.", "La partie que vous regardiez est terminée.",
     "La partita che guardavi è finita.", "Het spel waar u naar keek is afgelopen."},
    {"This game cannot be watched.", "Diese Partie kann nicht angesehen werden.", "No se puede mirar esta partida.",
     "Cette partie ne peut pas être regardée.", "Questa partita non può essere guardata.",
     "Dit spel kan niet bekeken worden."},
    {"Move {} of {}", "Zug {} von {}", "Jugada {} de {}", "Coup {} sur {}", "Mossa {} di {}", "Zet {} van {}"},
    {"Round {} of {}, move {} of {}", "Runde {} von {}, Zug {} von {}", "Ronda {} de {}, jugada {} de {}",
     "Manche {} sur {}, coup {} sur {}", "Round {} di {}, mossa {} di {}", "Ronde {} van {}, zet {} van {}"},
    {"{} won", "{} hat gewonnen", "{} ha ganado", "{} a gagné", "{} ha vinto", "{} heeft gewonnen"},
    {"Games of {}", "Partien von {}", "Partidas de {}", "Parties de {}", "Partite di {}", "Spellen van {}"},
    {"No games kept for {}.", "Keine Partien von {} gespeichert.", "No hay partidas guardadas de {}.",
     "Aucune partie de {} n'est gardée.", "Nessuna partita di {} conservata.", "Geen spellen van {} bewaard."},
    {"Asking the server...", "Frage den Server...", "Consultando al servidor...", "Demande au serveur...",
     "Chiedo al server...", "De server wordt gevraagd..."},
    {"Won", "Gewonnen", "Ganada", "Gagnée", "Vinta", "Gewonnen"},
    {"Lost", "Verloren", "Perdida", "Perdue", "Persa", "Verloren"},
    {"Replay", "Ansehen", "Repetir", "Revoir", "Rivedi", "Terugkijken"},
    {"Close", "Schließen", "Cerrar", "Fermer", "Chiudi", "Sluiten"},
    {"The server keeps no such game.", "Der Server hat keine solche Partie.", "El servidor no guarda esa partida.",
     "Le serveur ne garde pas cette partie.", "Il server non conserva questa partita.",
     "De server bewaart zo'n spel niet."},
    {"Too many requests: wait a few seconds and try again.",
     "Zu viele Anfragen: warten Sie einige Sekunden und versuchen Sie es erneut.",
     "Demasiadas peticiones: espera unos segundos y vuelve a intentarlo.",
     "Trop de demandes : attendez quelques secondes et réessayez.",
     "Troppe richieste: attendi qualche secondo e riprova.",
     "Te veel verzoeken: wacht een paar seconden en probeer opnieuw."},
    {"This server does not keep games.", "Dieser Server speichert keine Partien.", "Este servidor no guarda partidas.",
     "Ce serveur ne garde pas les parties.", "Questo server non conserva le partite.",
     "Deze server bewaart geen spellen."},
    {"The server's list of games could not be read.", "Die Liste der Partien des Servers ist unlesbar.",
     "No se pudo leer la lista de partidas del servidor.", "La liste des parties du serveur est illisible.",
     "Impossibile leggere l'elenco delle partite del server.", "De lijst met spellen van de server is onleesbaar."},
    {"This game's record cannot be replayed.", "Diese Partie kann nicht nachgespielt werden.",
     "El registro de esta partida no se puede repetir.", "L'enregistrement de cette partie ne peut pas être rejoué.",
     "La registrazione di questa partita non può essere rivista.", "Dit spel kan niet teruggekeken worden."},
    // Quick match in the lobby.
    {"Quick match", "Schnelle Partie", "Partida rápida", "Partie rapide", "Partita rapida", "Snel spel"},
    {"Waiting for an opponent", "Warte auf einen Gegner", "Esperando un rival", "En attente d'un adversaire",
     "In attesa di un avversario", "Wachten op een tegenstander"},
    {"Too many players are waiting for a quick match; please try again later.",
     "Zu viele Spieler warten auf eine schnelle Partie; bitte versuche es später noch einmal.",
     "Demasiados jugadores esperan una partida rápida; inténtalo más tarde.",
     "Trop de joueurs attendent une partie rapide ; réessayez plus tard.",
     "Troppi giocatori aspettano una partita rapida; riprova più tardi.",
     "Te veel spelers wachten op een snel spel; probeer het later nog eens."},
    // How a watched game ended: the result, then why.
    {"White wins: {}", "Weiß gewinnt: {}", "Ganan blancas: {}", "Les blancs gagnent : {}", "Vince il bianco: {}",
     "Wit wint: {}"},
    {"Black wins: {}", "Schwarz gewinnt: {}", "Ganan negras: {}", "Les noirs gagnent : {}", "Vince il nero: {}",
     "Zwart wint: {}"},
    {"{} left the game.", "{} hat die Partie verlassen.", "{} abandonó la partida.", "{} a quitté la partie.",
     "{} ha lasciato la partita.", "{} heeft het spel verlaten."},
    {"{} resigned.", "{} hat aufgegeben.", "{} se rindió.", "{} a abandonné.", "{} si è arreso.",
     "{} heeft opgegeven."},
    {"{} ran out of time.", "{} hat die Zeit überschritten.", "A {} se le acabó el tiempo.", "{} a dépassé son temps.",
     "{} ha esaurito il tempo.", "De tijd van {} is om."},
    {"{} lost the connection.", "{} hat die Verbindung verloren.", "{} perdió la conexión.", "{} a perdu la connexion.",
     "{} ha perso la connessione.", "{} is de verbinding kwijt."},
    {"{} made a move that is not allowed.", "{} hat einen unerlaubten Zug gemacht.", "{} hizo una jugada no permitida.",
     "{} a joué un coup interdit.", "{} ha fatto una mossa non consentita.", "{} deed een zet die niet is toegestaan."},
    {"The game ended between two rounds; the score decides.",
     "Die Partie endete zwischen zwei Runden; der Spielstand entscheidet.",
     "La partida terminó entre dos rondas; decide el marcador.",
     "La partie s'est terminée entre deux manches ; le score décide.",
     "La partita è finita tra due round; decide il punteggio.",
     "Het spel eindigde tussen twee rondes; de stand beslist."},
    {"{} lost the connection; waiting {} s", "{} hat die Verbindung verloren; warte {} s",
     "{} perdió la conexión; esperando {} s", "{} a perdu la connexion ; attente {} s",
     "{} ha perso la connessione; attesa {} s", "{} is de verbinding kwijt; wachten {} s"},
    {"{} is back.", "{} ist zurück.", "{} ha vuelto.", "{} est de retour.", "{} è tornato.", "{} is terug."},
    {"{} did not come back; you win by forfeit.", "{} kam nicht zurück; du gewinnst kampflos.",
     "{} no volvió; ganas por abandono.", "{} n'est pas revenu ; vous gagnez par forfait.",
     "{} non è tornato; vinci a tavolino.", "{} kwam niet terug; je wint reglementair."},
    {"{} resigned; you win.", "{} hat aufgegeben; du gewinnst.", "{} se rindió; ganas.",
     "{} a abandonné ; vous gagnez.", "{} si è arreso; hai vinto.", "{} heeft opgegeven; je wint."},
    {"You resigned.", "Du hast aufgegeben.", "Te has rendido.", "Vous avez abandonné.", "Ti sei arreso.",
     "Je hebt opgegeven."},
    {"Resign", "Aufgeben", "Abandonar", "Abandonner", "Arrenditi", "Opgeven"},
    {"Sure?", "Sicher?", "¿Seguro?", "Sûr ?", "Sicuro?", "Zeker?"},
    {"Click again to resign: your opponent wins the game.",
     "Nochmals klicken zum Aufgeben: dein Gegner gewinnt die Partie.",
     "Haz clic otra vez para rendirte: tu rival gana la partida.",
     "Cliquez encore pour abandonner : votre adversaire gagne la partie.",
     "Clicca di nuovo per arrenderti: il tuo avversario vince la partita.",
     "Klik nogmaals om op te geven: je tegenstander wint de partij."},
    {"Connected again.", "Wieder verbunden.", "Conectado de nuevo.", "De nouveau connecté.", "Di nuovo connesso.",
     "Weer verbonden."},
    {"The server no longer kept your seat; you are back in the lobby.",
     "Der Server hat deinen Platz nicht behalten; du bist zurück in der Lobby.",
     "El servidor ya no guardaba tu sitio; vuelves al vestíbulo.",
     "Le serveur n'a pas gardé votre place ; vous êtes de retour dans le salon.",
     "Il server non ha tenuto il tuo posto; sei di nuovo nella sala.",
     "De server hield je plaats niet vast; je bent terug in de lobby."},
    // Undo, redo, game records and kept games.
    {"Undo and redo are not available in network games.",
     "Rückgängig und Wiederholen gibt es in Netzwerkspielen nicht.",
     "Deshacer y rehacer no están disponibles en partidas en red.",
     "Annuler et rétablir ne sont pas disponibles en partie en ligne.",
     "Annulla e ripeti non sono disponibili nelle partite in rete.",
     "Ongedaan maken en opnieuw doen zijn niet beschikbaar in netwerkspellen."},
    {"There is nothing to undo.", "Es gibt nichts rückgängig zu machen.", "No hay nada que deshacer.",
     "Il n'y a rien à annuler.", "Non c'è niente da annullare.", "Er is niets ongedaan te maken."},
    {"There is nothing to redo.", "Es gibt nichts zu wiederholen.", "No hay nada que rehacer.",
     "Il n'y a rien à rétablir.", "Non c'è niente da ripetere.", "Er is niets opnieuw te doen."},
    {"There is no game to undo.", "Es gibt kein Spiel zum Rückgängigmachen.", "No hay ninguna partida que deshacer.",
     "Il n'y a pas de partie à annuler.", "Non c'è nessuna partita da annullare.",
     "Er is geen spel om ongedaan te maken."},
    {"There is no game to redo.", "Es gibt kein Spiel zum Wiederholen.", "No hay ninguna partida que rehacer.",
     "Il n'y a pas de partie à rétablir.", "Non c'è nessuna partita da ripetere.",
     "Er is geen spel om opnieuw te doen."},
    {"There is no game to copy.", "Es gibt kein Spiel zum Kopieren.", "No hay ninguna partida que copiar.",
     "Il n'y a pas de partie à copier.", "Non c'è nessuna partita da copiare.", "Er is geen spel om te kopiëren."},
    {"The clipboard cannot be used.", "Die Zwischenablage ist nicht verfügbar.", "No se puede usar el portapapeles.",
     "Le presse-papiers est indisponible.", "Gli appunti non sono utilizzabili.",
     "Het klembord kan niet worden gebruikt."},
    {"There is no local game to save.", "Es gibt kein lokales Spiel zum Speichern.",
     "No hay ninguna partida local que guardar.", "Il n'y a pas de partie locale à enregistrer.",
     "Non c'è nessuna partita locale da salvare.", "Er is geen lokaal spel om op te slaan."},
    {"A game's name is 1 to 64 letters, digits, - and _.",
     "Der Name eines Spiels besteht aus 1 bis 64 Buchstaben, Ziffern, - und _.",
     "El nombre de una partida tiene de 1 a 64 letras, cifras, - y _.",
     "Le nom d'une partie compte de 1 à 64 lettres, chiffres, - et _.",
     "Il nome di una partita ha da 1 a 64 lettere, cifre, - e _.",
     "De naam van een spel bestaat uit 1 tot 64 letters, cijfers, - en _."},
    {"The game could not be saved.", "Das Spiel konnte nicht gespeichert werden.",
     "No se ha podido guardar la partida.", "La partie n'a pas pu être enregistrée.",
     "Non è stato possibile salvare la partita.", "Het spel kon niet worden opgeslagen."},
    {"There is no saved game named {}.", "Es gibt kein gespeichertes Spiel namens {}.",
     "No hay ninguna partida guardada llamada {}.", "Il n'y a pas de partie enregistrée nommée {}.",
     "Non c'è nessuna partita salvata di nome {}.", "Er is geen opgeslagen spel met de naam {}."},
    {"The saved game {} cannot be read.", "Das gespeicherte Spiel {} kann nicht gelesen werden.",
     "No se puede leer la partida guardada {}.", "La partie enregistrée {} est illisible.",
     "La partita salvata {} non può essere letta.", "Het opgeslagen spel {} kan niet worden gelezen."},
    {"Leave the Internet game first.", "Verlasse zuerst das Internetspiel.", "Sal antes de la partida en red.",
     "Quittez d'abord la partie en ligne.", "Esci prima dalla partita online.", "Verlaat eerst het internetspel."},
    {"A game is being loaded.", "Ein Spiel wird gerade geladen.", "Se está cargando una partida.",
     "Une partie est en cours de chargement.", "Una partita è in caricamento.", "Er wordt een spel geladen."},
    {"There is no unfinished game.", "Es gibt kein unvollendetes Spiel.", "No hay ninguna partida sin terminar.",
     "Il n'y a pas de partie inachevée.", "Non c'è nessuna partita non finita.", "Er is geen onvoltooid spel."},
    {"Your unfinished game was kept. Press R in the main menu, or type Resume in the console, to go on with it.",
     "Dein unvollendetes Spiel wurde aufbewahrt. Drücke R im Hauptmenü oder gib Resume in der Konsole ein, um "
     "weiterzuspielen.",
     "Se ha guardado tu partida sin terminar. Pulsa R en el menú principal, o escribe Resume en la consola, para "
     "seguir jugándola.",
     "Votre partie inachevée a été gardée. Appuyez sur R dans le menu principal, ou tapez Resume dans la console, "
     "pour la reprendre.",
     "La tua partita non finita è stata conservata. Premi R nel menu principale, o scrivi Resume nella console, per "
     "continuarla.",
     "Je onvoltooide spel is bewaard. Druk op R in het hoofdmenu, of typ Resume in de console, om verder te spelen."},
    {"The unfinished game cannot be resumed:", "Das unvollendete Spiel kann nicht fortgesetzt werden:",
     "No se puede reanudar la partida sin terminar:", "La partie inachevée ne peut pas être reprise :",
     "La partita non finita non può essere ripresa:", "Het onvoltooide spel kan niet worden hervat:"},
    {"The game record is truncated.", "Die Spielaufzeichnung ist unvollständig.",
     "El registro de la partida está cortado.", "L'enregistrement de la partie est tronqué.",
     "La registrazione della partita è troncata.", "Het spelverslag is afgebroken."},
    {"This is not a game record.", "Das ist keine Spielaufzeichnung.", "Esto no es un registro de partida.",
     "Ce n'est pas un enregistrement de partie.", "Questa non è una registrazione di partita.",
     "Dit is geen spelverslag."},
    {"The game record is too long.", "Die Spielaufzeichnung ist zu lang.",
     "El registro de la partida es demasiado largo.", "L'enregistrement de la partie est trop long.",
     "La registrazione della partita è troppo lunga.", "Het spelverslag is te lang."},
    {"The game record has an unknown version ({}).", "Die Spielaufzeichnung hat eine unbekannte Version ({}).",
     "El registro de la partida tiene una versión desconocida ({}).",
     "L'enregistrement de la partie a une version inconnue ({}).",
     "La registrazione della partita ha una versione sconosciuta ({}).",
     "Het spelverslag heeft een onbekende versie ({})."},
    {"The rules of the game record cannot be read.", "Die Regeln der Spielaufzeichnung sind nicht lesbar.",
     "No se pueden leer las reglas del registro de la partida.",
     "Les règles de l'enregistrement de la partie sont illisibles.",
     "Le regole della registrazione della partita non sono leggibili.",
     "De regels van het spelverslag kunnen niet worden gelezen."},
    {"Move {} of the game record is not a move.", "Zug {} der Spielaufzeichnung ist kein Zug.",
     "La jugada {} del registro de la partida no es una jugada.",
     "Le coup {} de l'enregistrement de la partie n'est pas un coup.",
     "La mossa {} della registrazione della partita non è una mossa.", "Zet {} van het spelverslag is geen zet."},
    {"Move {} of the game record is not allowed in that position.",
     "Zug {} der Spielaufzeichnung ist in dieser Stellung nicht erlaubt.",
     "La jugada {} del registro de la partida no está permitida en esa posición.",
     "Le coup {} de l'enregistrement de la partie n'est pas permis dans cette position.",
     "La mossa {} della registrazione della partita non è consentita in quella posizione.",
     "Zet {} van het spelverslag is in die stelling niet toegestaan."},
    {"This is a record of another variant ({}).", "Das ist die Aufzeichnung einer anderen Variante ({}).",
     "Es el registro de otra variante ({}).", "C'est l'enregistrement d'une autre variante ({}).",
     "È la registrazione di un'altra variante ({}).", "Dit is een verslag van een andere variant ({})."},
    {"This is not a saved game.", "Das ist kein gespeichertes Spiel.", "Esto no es una partida guardada.",
     "Ce n'est pas une partie enregistrée.", "Questa non è una partita salvata.", "Dit is geen opgeslagen spel."},
    {"The saved game has an unknown version ({}).", "Das gespeicherte Spiel hat eine unbekannte Version ({}).",
     "La partida guardada tiene una versión desconocida ({}).", "La partie enregistrée a une version inconnue ({}).",
     "La partita salvata ha una versione sconosciuta ({}).", "Het opgeslagen spel heeft een onbekende versie ({})."},
};

// Whether every character of the UTF-8 `text` is one the Latin-1 font draws.
bool IsLatin1(const std::string& text) {
  // Walks the string byte by byte. A two-byte character advances i once more inside the loop, so
  // each pass starts on the first byte of a character.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The cast to unsigned char matters because plain char may be signed, and bytes of 0x80 and
    // above would then compare as negative numbers.
    const auto byte = static_cast<unsigned char>(text[i]);
    // ASCII bytes are single-byte characters and always drawable.
    if (byte < 0x80) continue;
    // Latin-1 above ASCII is U+0080 to U+00FF: lead byte 0xC2 or 0xC3.
    if ((byte != 0xC2 && byte != 0xC3) || i + 1 >= text.size()) return false;
    // This skips the second byte of the pair. For example, "é" is C3 A9: C3 passes the lead test
    // and A9 is stepped over. "€" starts with E2 and is rejected, as is a lead byte at the very
    // end of the text.
    ++i;
  }
  // Reached when every character passed, including for an empty string. Check rejects empty texts
  // before calling this.
  return true;
}

// Throws when a text is missing or could not be drawn.
void Check(const Entry& entry) {
  // Checks the English key and all five translations of the line, in the order of Entry's fields.
  for (const char* text : {entry.key, entry.de, entry.es, entry.fr, entry.it, entry.nl}) {
    // A null pointer comes from a line with too few initialisers. The empty-string test catches a
    // line that writes "" as a placeholder. Either case throws with the English key in the
    // message, so the faulty line can be found.
    if (text == nullptr || *text == '\0')
      throw std::runtime_error(std::string("locale: a translation of \"") + entry.key + "\" is empty");
    // The message quotes the offending text itself rather than the key, since any of the six texts
    // of the line may be the one that fails.
    if (!IsLatin1(text)) throw std::runtime_error(std::string("locale: not drawable in Latin-1: ") + text);
  }
}

}  // namespace

// Checks every line, rejects repeated keys and then writes the file. Any failure throws out of the
// loop before WriteFile, so a bad table leaves any existing locale.json as it was.
void MakeLocale(const MediaContext& context) {
  // A reference to the context's path, valid only while context lives, which covers this call.
  const std::filesystem::path& media = context.media;
  // Starts from an explicit JSON object so that even an empty kTexts would be written as {} and
  // not as null.
  nlohmann::json document = nlohmann::json::object();
  // The lines are checked in table order, so the first bad line is the one reported.
  // nlohmann::json keeps object keys in a std::map by default, so the file lists the texts sorted
  // by key bytes, whatever order kTexts has.
  for (const Entry& entry : kTexts) {
    Check(entry);
    // A second line with the same English key would overwrite the first silently, so it throws
    // instead. This also covers a rule name or help text from GameRules that equals one of the
    // literal keys.
    if (document.contains(entry.key)) throw std::runtime_error(std::string("locale: text twice: ") + entry.key);
    // A braced list of two-element pairs whose first elements are strings becomes a JSON object,
    // here the six languages of one text. The language codes are written in alphabetical order,
    // which is also how the map stores them.
    document[entry.key] = {{"de", entry.de}, {"en", entry.key}, {"es", entry.es},
                           {"fr", entry.fr}, {"it", entry.it},  {"nl", entry.nl}};
  }
  WriteFile(media / "locale.json", document.dump(2) + "\n");
}

}  // namespace Zelvane::MediaTool
