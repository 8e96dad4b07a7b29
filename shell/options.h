// Engine options: defaults and "setoption".
#pragma once

namespace tarvix {

void SetDefaultOptions();
void SetOption(const char* name, const char* value);

}  // namespace tarvix
