#pragma once
// The texts of the library's questions and warnings, exactly as the person
// installing must see them, for the path each names. One copy for every test.
#include <string>

namespace testing_support {

inline std::string FreshInstallationQuestion()
{
    return "Setup can create a separate data directory, called the System Data Path, where  "
           "files that are updated can be stored.  By default, system data files are stored in "
           "the install directory.\n\nDo you wish to create a separate System Data Path ?";
}

inline std::string ExistingInstallationQuestion(const std::string& recorded)
{
    return "The selected directory contains a copy of the Tarnwick which uses '" + recorded +
           "' as the System Data Path.  The System Data Path is used to store files that can be "
           "modified.\n\nDo you wish to change the System Data Path ?";
}

inline std::string InvalidPathText(const std::string& path)
{
    return "The directory:\n\n" + path +
           "\n\nis invalid, incomplete or write protected. Please type a full path with "
           "drive letter; for example 'C:\\TK'.";
}

inline std::string CreateQuestionText(const std::string& path)
{
    return "The directory:\n\n" + path +
           "\n\ndoes not exist. Do you want the directory to be created?";
}

// Message 213 for the source that could not be copied.
inline std::string CopyFailedText(const std::string& source)
{
    return "The following file \"" + source +
           "\" could not be copied to the system data path.  Contact technical support!";
}

}  // namespace testing_support
