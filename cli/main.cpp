// quorvin-query: the query of the Quorvin window from a command line, for scripts and for many
// vehicles.
#include "base/platform/console.h"
#include "cli/query_program.h"

int main(int argc, char** argv) {
    return quorvin::cli::RunQueryProgram(quorvin::platform::ProgramArguments(argc, argv),
                                         quorvin::cli::SystemConsole());
}
