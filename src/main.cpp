#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>

#include "app/Layout.h"
#include "app/MainUnit.h"
#include "platform/PicturePrefetch.h"
#include "platform/qt/Display.h"
#include "platform/qt/DesktopProgram.h"

namespace {

constexpr const char* Usage = "Usage: velmoracle [-h | --help | --version]\n";

// The command line is answered before Qt is started, so it needs no display.
std::optional<int> answerCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg != "--version" && arg != "--help" && arg != "-h") {
            std::fprintf(stderr, "velmoracle: unknown argument '%s'\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (argc == 1) return std::nullopt;
    if (std::string_view(argv[1]) == "--version") {
        std::fputs("velmoracle " VELMORACLE_VERSION "\n", stdout);
        return 0;
    }
    std::fputs(Usage, stdout);
    std::fputs("A fortune-telling toy with a Japanese window: type a wish and a card\n"
               "shows your fortune for the day.\n\n"
               "  -h, --help  show this help and exit\n"
               "  --version   show the version and exit\n",
               stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A picture freed goes back to the system at once. Left to itself, glibc raises the size it
    // maps blocks from to that of the first large block freed, and the pictures decoded after it
    // would stay in the heap once freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // A closed pipe on standard output or error is no reason to end: a write there fails instead.
    std::signal(SIGPIPE, SIG_IGN);
    if (const std::optional<int> answered = answerCommandLine(argc, argv)) return *answered;
    plat::qt::preferX11();
    if (const std::string problem = plat::qt::displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "velmoracle: %s\n", problem.c_str());
        return 1;
    }
    const plat::ResourceTable& resources = plat::ResourceTable::builtIn();
    plat::PicturePrefetch pictures(resources, StartUpPictures);
    plat::qt::DesktopProgram program(argc, argv, resources, pictures);
    if (program.handedOver()) return 0;
    // The form takes the window's events from here on; the peers go before it does.
    TQuorixFM form(program.platform());
    return program.run({form.Timer1, form.LabelTittle, form.LabelNo, form.LabelKaisetu, form.Memo1, form.LabelCreator,
                        form.PopupMenu1},
                       [&form] { form.FormCreate(); }, [&form] { form.CenterOnScreen(); });
}
