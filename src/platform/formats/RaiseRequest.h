#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// A later start's request that the running copy come forward, as one line on the raise socket:
// "raise", then optional fields "time=N" (the X server's time of the start) and "startup=ID"
// (the start's DESKTOP_STARTUP_ID). Fields not known here are passed over.
struct RaiseRequest {
    std::uint32_t time = 0;  // 0: unknown
    std::string startupId;

    // The time the start was asked for: the one its startup id carries (a launcher's click),
    // else its own.
    std::uint32_t when() const;
    bool operator==(const RaiseRequest&) const = default;
};

std::string requestLine(const RaiseRequest& request);

// The requests of one connection, read as they arrive. Only the last whole request counts: any
// number of them come to one raise. A connection may send MaxBytes in all; a line longer than
// MaxLine is passed over.
class RaiseReader {
public:
    static constexpr std::size_t MaxBytes = 4096;
    static constexpr std::size_t MaxLine = 512;

    // False once the connection has sent more than it may; what came before still counts.
    bool feed(std::string_view bytes);
    // The last whole request read since the last take.
    std::optional<RaiseRequest> take();

private:
    void endLine();

    std::string line_;
    std::size_t total_ = 0;
    bool overlong_ = false;
    std::optional<RaiseRequest> last_;
};

}  // namespace plat
