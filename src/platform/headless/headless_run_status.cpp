// Turns the ways a run can end into exit statuses.
#include "platform/headless/headless_run_status.h"

#include <exception>

#include "screen/platform.h"
#include "screen/types.h"

namespace knifeedge {

int run_to_exit_status(const std::function<void()>& dialogue, std::ostream& err) {
    try {
        dialogue();
        return 0;
    } catch (const SessionEnded& ended) {
        return ended.exit_status;
    } catch (const IllegalFunctionCall& e) {
        err << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        err << "knifeedge: internal error: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace knifeedge
