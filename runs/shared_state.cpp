#include "runs/shared_state.h"

std::string LogText;
std::vector<std::string> FileList;
std::vector<std::string> OptionList;
