// Each session file of the folder read and replayed without a window
// (session_progress), in the order the runs started, the last first.
#include "app/sessions_list.h"

#include <string>

#include "app/session_progress.h"
#include "app/session_setup.h"
#include "platform/files/session_files.h"

namespace knifeedge {

int list_sessions(std::ostream& out, std::ostream& err) {
    std::string error;
    const auto dir = sessions_dir(error);
    if (!dir) {
        err << "knifeedge: " << error << '\n';
        return 2;
    }
    const auto files = session_files_newest_first(*dir, error);
    if (!error.empty()) {
        err << "knifeedge: " << error << '\n';
        return 2;
    }
    if (files.empty()) {
        out << "No session is kept in " << dir->string() << ".\n";
        return 0;
    }
    for (const auto& file : files) {
        out << file.string() << "  " << session_start_text(file.filename().string()) << "  ";
        const auto items = read_session_file(file.string(), error);
        if (!items) {
            // The reason without the file's name and place, which lead it.
            const std::string name = file.string();
            std::string why = error.rfind(name, 0) == 0 ? error.substr(name.size()) : error;
            const std::size_t reason = why.find_first_not_of(":0123456789 ");
            why.erase(0, reason == std::string::npos ? why.size() : reason);
            out << "not taken up: " << why << '\n';
            continue;
        }
        const SessionProgress progress = session_progress(*items);
        out << mirror_text(progress.mirror) << (items->fixed_source() ? ", fixed source" : "") << "  "
            << progress.where << '\n';
    }
    return 0;
}

}  // namespace knifeedge
