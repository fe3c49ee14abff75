#pragma once
#include <map>

#include <QCursor>
#include <QImage>

#include "platform/Services.h"

namespace plat::qt {

// Qt's cursor bitmap and mask for a Windows AND/XOR cursor; an inverting pixel shows black.
void cursorMasks(const CursorImage& cursor, QImage& bitmap, QImage& mask);

class QtScreen : public Screen {
public:
    Rect primary() const override;
    std::vector<Rect> monitors() const override;
    void installCursor(int slot, const CursorImage& cursor) override;
    void setCursor(int slot) override;
    int cursor() const override { return current_; }
    ~QtScreen() override;

private:
    std::map<int, QCursor> cursors_;
    int current_ = 0;
    bool overriding_ = false;
};

}  // namespace plat::qt
