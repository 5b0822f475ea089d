// The token file as both the host and the application server read it.
#include "platform/rpc/TokenFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace mac {
namespace {

class TokenFileTest : public ::testing::Test {
protected:
  // The random number keeps test processes that run at the same time out of each other's
  // directory.
  TokenFileTest()
      : dir_(std::filesystem::temp_directory_path() / ("token-file-test-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(dir_);
  }
  ~TokenFileTest() override {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // The counter gives each content its own file, so all the cases of a table can exist together.
  std::filesystem::path Write(const std::string& content) {
    const auto file = dir_ / ("token" + std::to_string(count_++));
    // Binary mode writes "\r\n" exactly as given. The temporary stream closes at the end of the
    // statement, so the content is on file before the path is returned.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  std::filesystem::path dir_;
  int count_ = 0;
};

TEST_F(TokenFileTest, BlanksAndLineEndsAroundTheTokenAreDropped) {
  for (const char* content : {"s3cr3t-Token", "s3cr3t-Token\n", "s3cr3t-Token\r\n", "s3cr3t-Token\t\n",
                              "s3cr3t-Token\t\r\n", "  s3cr3t-Token  \n\n", "\ts3cr3t-Token\r\n\r\n"})
    EXPECT_EQ(ReadTokenFile(Write(content)), "s3cr3t-Token") << testing::PrintToString(content);
}

// A file of blanks alone counts as empty. Blanks or line ends inside the text are an error, not a
// place to cut it.
TEST_F(TokenFileTest, UnusableFilesAreErrorsThatNameTheFileAndNeverShowTheContent) {
  const std::vector<std::pair<std::filesystem::path, const char*>> cases = {
      {dir_ / "absent", "cannot read"},
      {Write(""), "holds no token"},
      {Write(" \r\n\t\n"), "holds no token"},
      {Write("abc\ndef-secret\n"), "one line without blanks"},
      {Write("abc\tdef-secret"), "one line without blanks"},
      {Write("abc def-secret"), "one line without blanks"},
  };
  for (const auto& [file, part] : cases) {
    try {
      ReadTokenFile(file);
      ADD_FAILURE() << file << ": no error";
    } catch (const TokenFileError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(file.string()), std::string::npos) << message;
      EXPECT_NE(message.find(part), std::string::npos) << message;
      // The samples with a broken token contain "secret" and the file names do not, so finding the
      // word means that content got into the message.
      EXPECT_EQ(message.find("secret"), std::string::npos) << "the token leaked: " << message;
    }
  }
}

}  // namespace
}  // namespace mac
