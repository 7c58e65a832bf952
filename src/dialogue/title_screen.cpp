// The title text: what the program is for, for which set-ups, and the
// precision it asks of a mirror; then one key to go on.
#include "dialogue/title_screen.h"

namespace knifeedge {

namespace {

void blank_line(Screen& screen) { screen.print_text("", Ending::new_line); }

void line(Screen& screen, const char* text) { screen.print_text(text, Ending::new_line); }

}  // namespace

void show_title_screen(Screen& screen) {
    screen.set_colour(10);
    blank_line(screen);
    blank_line(screen);
    line(screen, "      P  R  O  G  R  A  M  M ");

    screen.set_colour(7);
    blank_line(screen);
    screen.print_text("      für die Kontrolle, in der «Figuring» Phase oder bei beendter Arbeit,", Ending::stay);
    blank_line(screen);
    line(screen, "      von ohlen Objektivspiegeln,");
    line(screen, "      (sphärischen, eliptischen, parabolischen und hyperbolischen)");
    line(screen, "      nach der Foucault-Methode.");
    blank_line(screen);
    line(screen, "      Dieses Programm muss mit Foucault-Apparaten benützt werden,");
    // No new line between these two: the second does not fit behind the
    // first, so the line rule starts it on a row of its own.
    screen.print_text("      in denen die Lichtquelle mit der Schnittkneife solidarisch ist,", Ending::stay);
    line(screen, "      und kann mit Couderschirmen bis zu 10 Zonen gebraucht werden.");
    blank_line(screen);
    line(screen, "      Es ergibt die Spiegelpräzision sowie auf dem Glas");
    line(screen, "      als auch auf dem Wellenfront für Lamda=5600 Å.");
    blank_line(screen);
    line(screen, "      Minimal Präzision auf dem Glas ist Lamda/8,");
    line(screen, "      was einer Präzision von Lamda/4 auf dem Wellenfront entspricht.");
    blank_line(screen);
    blank_line(screen);

    screen.set_colour(14);
    screen.tab_to(13);
    line(screen, "      knifeedge");
    screen.tab_to(17);
    line(screen, "      Foucault-Auswertung für Couder-Zonenmasken");

    while (screen.poll_key().empty()) {
    }
}

}  // namespace knifeedge
