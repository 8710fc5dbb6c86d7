// quorvin-query: the query of the Quorvin window from a command line, for scripts and for many
// vehicles.
#include "platform/console.h"
#include "query_program.h"

int main(int argc, char** argv) {
    return quorvin::cli::RunQueryProgram(quorvin::platform::ProgramArguments(argc, argv),
                                         quorvin::cli::SystemConsole());
}
