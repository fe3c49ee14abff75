#include <algorithm>
#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>

#include <sys/resource.h>
#include <unistd.h>

#include "app/Layout.h"
#include "app/MainUnit.h"
#include "platform/PicturePrefetch.h"
#include "platform/qt/Display.h"
#include "platform/formats/WholeFile.h"
#include "platform/qt/DesktopProgram.h"
#include "platform/qt/MappedFaces.h"
#include "platform/qt/EndSignals.h"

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

// Standard input, output and error, the 12 a run holds (measured on an idle desktop without
// sound) and the one kept aside for the save at the end.
constexpr rlim_t MinimumDescriptors = 16;
constexpr int TooFewDescriptors = 3;

// The end's descriptors are taken before anything else, and none inherited is counted on: a
// launcher's stray descriptors are closed, so that they take no room the end needs.
bool takeDescriptors() {
    ::close_range(3, ~0U, 0);
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 1024 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 1024);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < MinimumDescriptors ||
        !plat::qt::EndSignals::catchEarly()) {
        std::fprintf(stderr, "velmoracle: at most %llu files may be open (ulimit -n); it needs %llu to run "
                             "and keep its settings\n",
                     static_cast<unsigned long long>(limit.rlim_cur), static_cast<unsigned long long>(MinimumDescriptors));
        return false;
    }
    plat::reserveDescriptor();
    return true;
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
    if (!takeDescriptors()) return TooFewDescriptors;
    plat::qt::preferX11();
    if (const std::string problem = plat::qt::displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "velmoracle: %s\n", problem.c_str());
        return 1;
    }
    plat::qt::chooseRepaintTransport();
    plat::qt::MappedFaces::readConfigurationAhead();
    const plat::ResourceTable& resources = plat::ResourceTable::builtIn();
    plat::Bitmap::setDeviceScale(plat::qt::likelyRatio());
    plat::PicturePrefetch pictures(resources, StartUpPictures);
    plat::qt::DesktopProgram program(argc, argv, resources, pictures);
    if (const std::optional<int> status = program.anotherCopy()) return *status;
    // The form takes the window's events from here on; the peers go before it does.
    TQuorixFM form(program.platform());
    return program.run({form.Timer1, form.LabelTittle, form.LabelNo, form.LabelKaisetu, form.Memo1, form.LabelCreator,
                        form.PopupMenu1},
                       [&form] { form.FormCreate(); });
}
