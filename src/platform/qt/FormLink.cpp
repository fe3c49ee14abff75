/*
 * Runs the form's FormDestroy under the guard, and not again once ended_ is set.
 */
#include "platform/qt/FormLink.h"

#include "app/MainUnit.h"

namespace plat::qt {

void FormLink::end() {
    if (ended_ || !form_) return;
    ended_ = true;
    guarded(box_, [this] { form_->FormDestroy(); });
}

}  // namespace plat::qt
