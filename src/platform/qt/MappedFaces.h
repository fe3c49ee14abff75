#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <QObject>

class QWidget;

namespace plat::qt {

// Faces mapped by the program and given to the toolkit from memory. A face the font library
// maps itself keeps every page the kernel brought in around a glyph read (64 KiB at a time,
// about 2 MiB for one screen of Japanese text) for as long as the face is open. Glyphs once
// drawn stay in the toolkit's cache, so here the pages go back after each paint of a watched
// widget, and are read from the file again when a new glyph needs them.
class MappedFaces : public QObject {
public:
    // After the application is made; the faces are mapped and registered on a thread meanwhile.
    // A family fontconfig has no face of is left to the toolkit.
    explicit MappedFaces(std::initializer_list<const char*> families);
    // Before the application is made: fontconfig reads its configuration and caches on a thread
    // meanwhile, which the toolkit's font database would otherwise wait for.
    static void readConfigurationAhead();
    ~MappedFaces() override { wait(); }
    MappedFaces(const MappedFaces&) = delete;
    MappedFaces& operator=(const MappedFaces&) = delete;

    // Before the first text is laid out.
    void wait();
    // Paints of the widget and of those inside it now give the pages back afterwards.
    void watch(QWidget& widget);
    // Once waited for.
    const std::vector<std::span<const std::uint8_t>>& faces() const { return faces_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerFaces(const std::vector<std::string>& families);
    void release() const;

    std::thread registering_;
    // Never unmapped: the toolkit keeps its faces until the process ends.
    std::vector<std::span<const std::uint8_t>> faces_;
    bool releaseQueued_ = false;
};

}  // namespace plat::qt
