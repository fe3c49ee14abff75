#pragma once
#include "platform/Services.h"

namespace plat::qt {

// The desktop's default action on an address, started without a shell and not waited for.
class QtBrowser : public Browser {
public:
    void shellOpen(const std::string& url) override;
};

}  // namespace plat::qt
