#include "shell/AppTitle.h"
