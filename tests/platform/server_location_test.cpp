// Which --db values and DB_SERVER strings name a server, which of them the program refuses, and
// what its messages may say about the server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/db.h"

namespace tavrix::db {
namespace {

TEST(ServerLocation, AFileNameIsNeverTakenForAServer) {
  const struct {
    const char* text;
    bool server;
  } cases[] = {
      {"postgresql://dbhost/tavrix", true},
      {"postgres:///tavrix?host=/run/postgresql", true},
      {"host=dbhost dbname=tavrix", true},
      {"dbname = tavrix", true},
      {"/srv/tavrix/Tavrix.mdb", false},
      {"Tavrix.mdb", false},
      {"inventory copy=2.mdb", false},  // a blank ends the keyword before "="
      {"Host=dbhost", false},           // libpq's keywords are lower case
      {"=dbhost", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(namesServer(c.text), c.server) << c.text;
}

// libpq's defaults come from PG* variables: fixed here so that what is shown does not depend on
// the machine.
TEST(ServerLocation, ShowsHostPortAndDatabaseAndRefusesPasswords) {
  for (const char* name : {"PGHOST", "PGHOSTADDR", "PGPORT", "PGDATABASE", "PGSERVICE", "PGPASSWORD"}) ::unsetenv(name);
  ::setenv("PGUSER", "inventory", 1);
  using P = ServerStringProblem;
  const struct {
    const char* text;
    P problem;
    const char* shown;
  } cases[] = {
      {"postgresql://tavrix@dbhost:6543/inv?sslmode=verify-full", P::None, "dbhost:6543/inv"},
      {"postgresql:///tavrix?host=/run/postgresql", P::None, "/run/postgresql:5432/tavrix"},
      {"postgresql://dbhost", P::None, "dbhost:5432/inventory"},  // the database is named as the user
      {"host=10.0.0.5 port=5433 dbname=tavrix user=reader", P::None, "10.0.0.5:5433/tavrix"},
      {"hostaddr=10.0.0.6 dbname=tavrix", P::None, "10.0.0.6:5432/tavrix"},
      {"dbname=tavrix password=", P::None, "/var/run/postgresql:5432/tavrix"},  // an empty password is none
      {"postgresql://tavrix:s3cret@dbhost/inv", P::Password, ""},
      {"postgresql://dbhost/inv?password=s3cret", P::Password, ""},
      {"host=dbhost password=s3cret dbname=inv", P::Password, ""},
      {"host=dbhost password='two words' dbname=inv", P::Password, ""},
      {"host=dbhost dbname='unclosed", P::Unreadable, ""},
      {"host=dbhost colour=blue", P::Unreadable, ""},
      {"postgresql://dbhost/inv?colour=blue", P::Unreadable, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    P problem = P::None;
    const std::optional<Location> location = serverLocation(c.text, problem);
    EXPECT_EQ(problem, c.problem);
    ASSERT_EQ(location.has_value(), c.problem == P::None);
    if (!location) continue;
    EXPECT_TRUE(location->isServer());
    EXPECT_EQ(location->shown(), c.shown);
    EXPECT_EQ(location->connectionString(), c.text);
    EXPECT_EQ(location->filePath(), "");
    EXPECT_EQ(location->besideFile(".unsaved"), std::nullopt);  // nothing is kept beside a server
  }
  ::unsetenv("PGUSER");
}

}  // namespace
}  // namespace tavrix::db
