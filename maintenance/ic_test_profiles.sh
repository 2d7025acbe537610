#!/bin/bash
# Makes the browser databases the internet cleaner's tests and benchmark work on, with Debian's
# sqlite3 tool and the browsers' own definitions of the tables the engine reads.
#   ic_test_profiles.sh OUTDIR            the small test databases
#   ic_test_profiles.sh OUTDIR --bench N  firefox_cookies.sqlite and chrome_Cookies with N rows each
set -euo pipefail

FIREFOX_COOKIES_SCHEMA="
CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', name TEXT,
  value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime INTEGER,
  isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, sameSite INTEGER DEFAULT 0,
  rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0, isPartitionedAttributeSet INTEGER DEFAULT 0,
  CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes));
PRAGMA user_version = 15;"

FIREFOX_PLACES_SCHEMA="
CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL,
  frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,
  recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );
CREATE TABLE moz_places ( id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host LONGVARCHAR,
  visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER DEFAULT 0 NOT NULL,
  frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT,
  foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description TEXT,
  preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id),
  recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER,
  recalc_alt_frecency INTEGER NOT NULL DEFAULT 0);
CREATE TABLE moz_historyvisits ( id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER,
  visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL,
  triggeringPlaceId INTEGER);
CREATE INDEX moz_historyvisits_placedateindex ON moz_historyvisits (place_id, visit_date);
PRAGMA user_version = 77;"

CHROME_COOKIES_SCHEMA="
CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);
INSERT INTO meta VALUES('version', '23'), ('last_compatible_version', '23');
CREATE TABLE cookies(creation_utc INTEGER NOT NULL,host_key TEXT NOT NULL,top_frame_site_key TEXT NOT NULL,
  name TEXT NOT NULL,value TEXT NOT NULL,encrypted_value BLOB NOT NULL,path TEXT NOT NULL,
  expires_utc INTEGER NOT NULL,is_secure INTEGER NOT NULL,is_httponly INTEGER NOT NULL,
  last_access_utc INTEGER NOT NULL,has_expires INTEGER NOT NULL,is_persistent INTEGER NOT NULL,
  priority INTEGER NOT NULL,samesite INTEGER NOT NULL,source_scheme INTEGER NOT NULL,
  source_port INTEGER NOT NULL,last_update_utc INTEGER NOT NULL,source_type INTEGER NOT NULL,
  has_cross_site_ancestor INTEGER NOT NULL);
CREATE UNIQUE INDEX cookies_unique_index ON cookies(host_key, top_frame_site_key, has_cross_site_ancestor,
  name, path, source_scheme, source_port);"

CHROME_HISTORY_SCHEMA="
CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,
  visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,
  last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);
CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT,url INTEGER NOT NULL,visit_time INTEGER NOT NULL,
  from_visit INTEGER,transition INTEGER DEFAULT 0 NOT NULL,segment_id INTEGER,
  visit_duration INTEGER DEFAULT 0 NOT NULL);"

firefox_cookie() {  # id host name value
    echo "INSERT INTO moz_cookies (id, name, value, host, path, expiry, lastAccessed, creationTime, isSecure,
      isHttpOnly) VALUES ($1, '$3', $4, '$2', '/', 1900000000, 1700000000000000, 1700000000000000, 0, 0);"
}
chrome_cookie() {  # creation host name value
    echo "INSERT INTO cookies VALUES ($1, '$2', '', '$3', $4, x'', '/', 13400000000000000, 0, 0,
      13300000000000000, 1, 1, 1, -1, 2, 443, 13300000000000000, 0, 0);"
}

out="$1"
mkdir -p "$out"
cd "$out"

if [[ "${2:-}" == "--bench" ]]; then
    n="$3"
    rm -f firefox_cookies.sqlite* chrome_Cookies*
    sqlite3 firefox_cookies.sqlite "$FIREFOX_COOKIES_SCHEMA
      WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < $n)
      INSERT INTO moz_cookies (id, name, value, host, path, expiry, lastAccessed, creationTime, isSecure,
        isHttpOnly) SELECT i, 'c' || i, hex(randomblob(16)), '.site' || (i % 500) || '.example', '/',
        1900000000, 1700000000000000, 1700000000000000 + i, 0, 0 FROM k;"
    sqlite3 chrome_Cookies "$CHROME_COOKIES_SCHEMA
      WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < $n)
      INSERT INTO cookies SELECT 13300000000000000 + i, '.site' || (i % 500) || '.example', '', 'c' || i,
        hex(randomblob(16)), x'', '/', 13400000000000000, 0, 0, 13300000000000000, 1, 1, 1, -1, 2, 443,
        13300000000000000, 0, 0 FROM k;"
    exit 0
fi

rm -f ./*.sqlite* ./chrome_* ./*.bin
# Firefox: cookies in WAL mode as Firefox keeps them; a kept site, a non-ASCII host and a 1 MB value.
sqlite3 firefox_cookies.sqlite "PRAGMA journal_mode = WAL; $FIREFOX_COOKIES_SCHEMA
$(firefox_cookie 1 .example.com sid "'abc'")
$(firefox_cookie 2 shop.example.com cart "'x'")
$(firefox_cookie 3 .keep.example session "'k'")
$(firefox_cookie 4 .bücher.example lang "'de'")
$(firefox_cookie 5 big.example blob "hex(zeroblob(524288))")" >/dev/null
sqlite3 firefox_places.sqlite "$FIREFOX_PLACES_SCHEMA
INSERT INTO moz_places (id, url, title, rev_host, guid) VALUES (1, 'https://example.com/', 'Example',
  'moc.elpmaxe.', 'aaaaaaaaaaaa'), (2, 'https://example.org/', 'Org', 'gro.elpmaxe.', 'bbbbbbbbbbbb');
INSERT INTO moz_historyvisits (from_visit, place_id, visit_date, visit_type, session)
  VALUES (0, 1, 1700000000000000, 1, 0), (1, 2, 1700000001000000, 1, 0), (0, 1, 1700000002000000, 2, 0);"
sqlite3 firefox_places_novisits.sqlite "$FIREFOX_PLACES_SCHEMA"
# Chrome: two cookies share a creation time, as they can; only the chosen one may go.
sqlite3 chrome_Cookies "$CHROME_COOKIES_SCHEMA
$(chrome_cookie 13300000000000001 .example.com sid "'abc'")
$(chrome_cookie 13300000000000002 .keep.example session "'k'")
$(chrome_cookie 13300000000000003 twin-a.example a "'1'")
$(chrome_cookie 13300000000000003 twin-b.example b "'2'")
$(chrome_cookie 13300000000000004 .bücher.example lang "hex(zeroblob(524288))")"
sqlite3 chrome_History "$CHROME_HISTORY_SCHEMA
INSERT INTO urls (url, title, visit_count, last_visit_time) VALUES ('https://example.com/', 'E', 1, 1);
INSERT INTO visits (url, visit_time) VALUES (1, 1);"

# Bad input: no database at all, a database cut short, the table without a column the engine
# reads, and a cookie database whose table has another name.
printf 'This is a text file, not a database.\n%.0s' {1..200} >not_a_database.sqlite
sqlite3 big.sqlite "$FIREFOX_COOKIES_SCHEMA
  WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 400)
  INSERT INTO moz_cookies (id, name, value, host) SELECT i, 'n' || i, hex(randomblob(64)), 'h' || i FROM k;"
head -c 6000 big.sqlite >truncated.sqlite
rm big.sqlite
sqlite3 missing_column.sqlite "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT);
  INSERT INTO moz_cookies VALUES (1, 'a', 'b');"
sqlite3 other_table.sqlite "CREATE TABLE moz_cookies_v2 (id INTEGER PRIMARY KEY, host TEXT, name TEXT, value TEXT);
  INSERT INTO moz_cookies_v2 VALUES (1, 'example.com', 'a', 'b');"
echo "ic_test_profiles: databases made in $out"
