// quorvin-query: the query of the Quorvin window from a command line, for scripts and for many
// vehicles.
#include "base/platform/console.h"
#include "base/platform/files.h"
#include "base/platform/memory.h"
#include "cli/messages.h"
#include "cli/query_program.h"

int main(int argc, char** argv) {
    // First of all: a closed standard stream must not be taken by a file or a socket.
    quorvin::platform::MakeStandardStreamsValid();
    quorvin::platform::ReturnLargeBlocks();
    quorvin::cli::UseUserLanguage(quorvin::platform::ProgramPath());
    return quorvin::cli::RunQueryProgram(quorvin::platform::ProgramArguments(argc, argv),
                                         quorvin::cli::SystemConsole());
}
