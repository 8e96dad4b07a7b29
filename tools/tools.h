// Sub-commands of tarvix-tools.
#pragma once

namespace tarvix {

// Each takes the arguments after the sub-command name and returns the process exit status.
int RunPerft(int argc, char** argv, bool divide);
int RunBench(int argc, char** argv);

}  // namespace tarvix
