#include "runs/shared_state.h"

std::string LogText;
std::string HelpLogText;
std::vector<std::string> FileList;
std::vector<unsigned long> FileListNameErrors;
std::vector<std::string> OptionList;
