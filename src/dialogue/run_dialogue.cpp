// The fixed order of a run as a loop over states: title, intro picture,
// parameters, readings, magnification, reduction, then the menu and its five
// choices until the end.  Every menu round goes back through the loop, so a
// session of any length keeps the same stack depth.
#include "dialogue/dialogue.h"

#include "dialogue/dialogue_state.h"
#include "dialogue/mirror_parameters.h"
#include "dialogue/readings.h"
#include "dialogue/reduction_step.h"
#include "dialogue/title_screen.h"
#include "presentation/presentation.h"
#include "screen/pictures.h"

namespace knifeedge {

namespace {

enum class DialogueStep {
    title,
    intro,
    parameter_entry,
    readings_entry,  // enter_readings goes on into the magnification prompt
    magnification_prompt,
    reduction,
    menu,
    table,
    curve,
    end,
};

DialogueStep after_menu(float menu_choice) {
    switch (round_to_int(menu_choice, -1, 6)) {
        case 1: return DialogueStep::table;
        case 2: return DialogueStep::curve;
        case 3: return DialogueStep::readings_entry;
        case 4: return DialogueStep::parameter_entry;
        case 5: return DialogueStep::end;
        default: return DialogueStep::menu;  // the menu returns nothing else
    }
}

}  // namespace

void run_dialogue(Screen& screen, const ReductionListener& after_reduction, const Texts& texts,
                  const LightSourceOfSession& light_source) {
    DialogueState state;
    state.texts = &texts;
    state.light_source = light_source;
    Run& run = state.run;
    DialogueStep step = DialogueStep::title;
    while (step != DialogueStep::end) {
        switch (step) {
            case DialogueStep::title:
                show_title_screen(screen, texts);
                step = DialogueStep::intro;
                break;
            case DialogueStep::intro:
                draw_intro_picture(screen, state.pictures);
                step = DialogueStep::parameter_entry;
                break;
            case DialogueStep::parameter_entry:
                enter_mirror_parameters(screen, state);
                step = DialogueStep::readings_entry;
                break;
            case DialogueStep::readings_entry:
                enter_readings(screen, state);
                step = DialogueStep::reduction;
                break;
            case DialogueStep::magnification_prompt:
                ask_magnification(screen, run, texts);
                step = DialogueStep::reduction;
                break;
            case DialogueStep::reduction:
                reduce_and_discard_key(screen, run, after_reduction);
                step = DialogueStep::menu;
                break;
            case DialogueStep::menu:
                run.values.menu_choice = main_menu(screen, run, texts);
                step = after_menu(run.values.menu_choice);
                break;
            case DialogueStep::table:
                results_table(screen, run, texts);
                step = DialogueStep::menu;
                break;
            case DialogueStep::curve:
                show_curve(screen, run, texts);
                step = DialogueStep::magnification_prompt;
                break;
            case DialogueStep::end:
                break;
        }
    }
}

}  // namespace knifeedge
