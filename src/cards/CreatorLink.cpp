#include "app/MainUnit.h"

void TQuorixFM::OpenCreatorPage(const std::string& url) { p_.browser.shellOpen(url); }
