// The program's command line as the application reads it: parameters that begin with "-" or
// "/" are flags (taken without that character), the others file names. The shell command says
// what start-up does: a new document when no file was named, else open the files.
#pragma once

#include <string>
#include <vector>

namespace plat {

class CommandLineInfo
{
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FileNothing,
    };

    CommandLineInfo() = default;
    virtual ~CommandLineInfo() = default;

    /// One parameter, without its flag character when flag is set; last marks the final one.
    /// The default records flags and file names; an application's own class adds its flags
    /// and then calls this.
    virtual void ParseParam(const std::string& param, bool flag, bool last);

    /// Whether a parameter is a flag. "-" always starts one. "/" starts one unless the text
    /// reads as an absolute path: a "/" follows before any ":" (so "/runmacro:/tmp/a.mcr" is
    /// a flag and "/home/user/a.bin" a file), or a file of that name exists.
    static bool IsFlag(const std::string& param);

    ShellCommand m_shellCommand = FileNew;
    std::string m_fileName; ///< the first file named
    std::vector<std::string> m_files;
    std::vector<std::string> m_flags;
};

} // namespace plat
