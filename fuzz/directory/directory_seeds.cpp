// Writes the seeds of the directory targets: mod lists (plain and scrambled), server lists, gateway answers and the
// texts server selection takes, with a selector byte in front where the target reads one.
#include "common/protected_text.h"
#include "config/site_settings.h"
#include "directory/mod_list_substitution.h"
#include "seed_writer.h"

using namespace oru::directory;

namespace {

// Value types are mixed on purpose of coverage: id is a string while urlsuffix and currVersion are
// numbers. The second modData entry carries nothing but a srvlist, so the reader also meets an
// entry without id or name.
const QString kModList = QStringLiteral(R"({
  "resURL": "http://127.0.0.1:8080/res/", "resVer": "1.2", "refer": "r", "urlsuffix": 3, "currVersion": 7,
  "reviewVersion": 8, "gameType": "kv25D", "customData": {"npOpenStatus": 1, "isEncrypt": 1},
  "modData": [
    {"id": "9", "name": "墨岩", "logo": "l", "srvlist": "http://127.0.0.1:8080/srv.json", "operid": "op",
     "winURL": "http://127.0.0.1:8080/w/", "noticeURL": "http://127.0.0.1:8080/n/",
     "homeURL": "http://127.0.0.1:8080/home/", "helpURL": "http://127.0.0.1:8080/help/"},
    {"srvlist": "http://127.0.0.1:8080/ignored/"}
  ]})");

// Servers join groups by tag. Tag 1 owns 11, 12 and 13, with 21 of tag 2 standing between them;
// tag 9 has no servers and tag 77 has no group. The mainsrvid 12 names another entry, while 5 and
// 7 match none. Port appears as number and as string, srvip as filled, empty and absent.
const QString kServerList = QStringLiteral(R"({
  "resURL": "a", "sceneURL": "b", "gmResURL": "c", "resVer": "d", "refer": "e", "srvRoot": "game.example",
  "custom": {"hideCopyright": 1},
  "serverGroup": [{"name": "电信区", "tag": 1, "hide": 2}, {"name": "网通区", "tag": 2}, {"name": "空", "tag": 9}],
  "serverData": [
    {"tag": 1, "srvid": 11, "port": 7000, "state": 2, "mainsrvid": 12, "srvname": "一区", "urlsuffix": "u",
     "srvip": "127.0.0.1", "x": "7200", "beta": "b", "name_color": "#ff0000"},
    {"tag": 2, "srvid": 21, "port": 7001, "state": 4, "mainsrvid": 5, "srvname": "二区"},
    {"tag": 1, "srvid": 12, "port": 7002, "state": 5, "srvname": "满员关闭"},
    {"tag": 1, "srvid": 13, "port": "7003", "state": 1, "mainsrvid": 7, "srvname": "三区", "srvip": ""},
    {"tag": 77, "srvid": 99, "port": 1, "srvname": "无组"}
  ]})");

// The targets take data[0] as the selector and parse from data + 1, so exactly one byte goes in
// front and the text follows unchanged.
QByteArray withSelector(uint8_t selector, const QByteArray& bytes) {
    return QByteArray(1, char(selector)) + bytes;
}

}  // namespace

int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);

    seeds.write("directory_mod_list_fuzz", "full.json", kModList.toUtf8());
    seeds.write("directory_mod_list_fuzz", "minimal.json", R"({"modData":[]})");
    // Each value has another JSON type than in full.json: a string for a number, an object for the
    // modData array, a boolean for currVersion.
    seeds.write("directory_mod_list_fuzz", "other_types.json",
                R"({"customData":{"npOpenStatus":"1"},"modData":{"x":1},"urlsuffix":"12","currVersion":true})");
    QByteArray scrambled;
    // The seed is written only when encoding reports success, so a failure leaves it out of the
    // corpus.
    if (ModListSubstitution::encodeScrambledBody(kModList, &scrambled))
        seeds.write("directory_mod_list_fuzz", "scrambled.txt", scrambled);
    QByteArray scrambledShort;
    if (ModListSubstitution::encodeScrambledBody(QStringLiteral(R"({"resVer":"3.0","modData":[{"srvlist":"x"}]})"),
                                                 &scrambledShort))
        seeds.write("directory_mod_list_fuzz", "scrambled_short.txt", scrambledShort);

    seeds.write("directory_server_list_fuzz", "full.json", kServerList.toUtf8());
    seeds.write("directory_server_list_fuzz", "empty_lists.json", R"({"serverGroup":[],"serverData":[]})");
    // The 300 counts UTF-8 bytes, three for each Chinese character; the cut falls inside the first
    // serverData entry, after the complete group list.
    seeds.write("directory_server_list_fuzz", "cut.json", kServerList.toUtf8().left(300));

    // Gateway answers; the selector's low bits pick how the mod list requests answer, bit 7 fails the gateway.
    const QByteArray twoLists = R"({"code":0,"data":["http://127.0.0.1:8080/gsl/a.json","http://127.0.0.1:8080/b"]})";
    // The target starts its answers at selector % 3 and steps on with each mod list request:
    // refused, then an empty object, then a usable list. Selector 0 therefore meets the refusal
    // first, 1 has the second request succeed, and 2 the first.
    seeds.write("directory_gateway_answer_fuzz", "two_lists.bin", withSelector(0, twoLists));
    seeds.write("directory_gateway_answer_fuzz", "usable_second.bin", withSelector(1, twoLists));
    seeds.write("directory_gateway_answer_fuzz", "usable_first.bin", withSelector(2, twoLists));
    // 0x80 is 128, and 128 % 3 is 2, so a mod list request would get the usable list at once; the
    // target aborts if anything loads while the gateway fails.
    seeds.write("directory_gateway_answer_fuzz", "gateway_fails.bin", withSelector(0x80, twoLists));
    seeds.write("directory_gateway_answer_fuzz", "odd_entries.bin",
                withSelector(2, R"({"data":[1,null,"","relative/path?x=1&y=2","http://[::1]:1/%zz"]})"));
    seeds.write("directory_gateway_answer_fuzz", "data_not_array.bin", withSelector(0, R"({"data":"x"})"));

    // Server selection: bit 0 protected, bit 1 a cached text, bit 2 a stored server id.
    const oru::config::SiteSettings site = oru::config::SiteSettings::defaults();
    // Marker and key must come from the same defaults the target passes to its ServerSelection, or
    // the text would not decode there.
    const QByteArray protectedList =
        oru::common::EncodeProtectedText(kServerList, site.envMarker.toLatin1(), site.envKey.toLatin1()).toUtf8();
    seeds.write("directory_server_info_string_fuzz", "plain.bin", withSelector(0, kServerList.toUtf8()));
    // Selector 4 makes the stored id 11, which is a srvid in this list.
    seeds.write("directory_server_info_string_fuzz", "stored_id.bin", withSelector(4, kServerList.toUtf8()));
    seeds.write("directory_server_info_string_fuzz", "protected.bin", withSelector(1, protectedList));
    // 3 is 1 | 2: the shortened protected text arrives with a cached list to fall back on.
    seeds.write("directory_server_info_string_fuzz", "protected_cut.bin",
                withSelector(3, protectedList.left(protectedList.size() - 5)));
    // 6 is 2 | 4: the JSON breaks off, and the target's cached list holds the stored id 11.
    seeds.write("directory_server_info_string_fuzz", "bad_with_cache.bin", withSelector(6, "{\"serverData\":"));
    return seeds.finish();
}
