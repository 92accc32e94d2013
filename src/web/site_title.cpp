// Writes the application's title for a module's file name, by the program's own rule, into
// a file: the site's manifest names the installed app with it, as the task bar entry names
// the program. Run under node while the site is built: site_title OUTPUT MODULE
#include "Forms.h"

#include <fstream>

int main(int argc, char **argv) {
    if (argc != 3)
        return 2;
    std::ofstream(argv[1]) << TApplication::TitleFor(argv[2]);
    return 0;
}
