// bombmaze-audiocheck FILE: reads what SDL's disk driver wrote (16-bit stereo
// at 44100 Hz) in a session where the menu tune fades out, play starts in
// silence, a bomb is laid and the player walks off so that it lies to the
// left, and the bomb goes off. Checks that play is silent before the bomb,
// loud for the 200 ms after the blast, and louder on the left; prints what
// it measured. Exit status 0 when all holds, 1 when not, 2 on a bad file.
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const int RATE = 44100, WIN = RATE / 100;  // 10 ms windows

struct Win {
    double l, r;  // RMS of each channel
    double both() const { return std::sqrt((l * l + r * r) / 2); }
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bombmaze-audiocheck FILE\n");
        return 2;
    }
    FILE *f = std::fopen(argv[1], "rb");
    if (f == nullptr) {
        std::fprintf(stderr, "audiocheck: cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<Win> w;
    short buf[2 * WIN];
    while (std::fread(buf, sizeof buf, 1, f) == 1) {
        double l = 0, r = 0;
        for (int i = 0; i < WIN; i++) {
            l += (double)buf[2 * i] * buf[2 * i];
            r += (double)buf[2 * i + 1] * buf[2 * i + 1];
        }
        w.push_back({std::sqrt(l / WIN), std::sqrt(r / WIN)});
    }
    std::fclose(f);
    int n = (int)w.size();
    std::printf("audiocheck: %.2f s of sound\n", n / 100.0);

    // The silence before the bomb: the first quiet stretch of 1.5 s after
    // the tune began (the tune itself has no such gap).
    const double QUIET = 4;
    int first = 0;
    while (first < n && w[first].both() < QUIET)
        first++;
    int best = 0, bestat = -1;
    for (int i = first; i < n && best < 150;) {
        int j = i;
        while (j < n && w[j].both() < QUIET)
            j++;
        if (j - i > best) {
            best = j - i;
            bestat = i;
        }
        i = j + 1;
    }
    if (first == n || best < 150) {
        std::printf("FAIL: no stretch of silence of 1.5 s after the tune (longest %.2f s)\n", best / 100.0);
        return 1;
    }
    int laid = bestat + best;
    if (laid >= n) {
        std::printf("FAIL: silence to the end: no bomb was heard\n");
        return 1;
    }
    double floor = 0;
    for (int i = bestat; i < laid; i++)
        floor = std::fmax(floor, w[i].both());
    // The blast: the loudest 10 ms from 2.7 s to 3.4 s after the bomb was laid.
    int blast = -1;
    for (int i = laid + 270; i < laid + 340 && i < n; i++)
        if (blast < 0 || w[i].both() > w[blast].both())
            blast = i;
    if (blast < 0 || blast + 20 > n) {
        std::printf("FAIL: the sound ends before the blast was due\n");
        return 1;
    }
    // Its onset: the first window that is half as loud as the loudest.
    int onset = laid + 270;
    while (onset < blast && w[onset].both() < w[blast].both() / 2)
        onset++;
    double l = 0, r = 0;
    for (int i = onset; i < onset + 20; i++) {
        l += w[i].l * w[i].l;
        r += w[i].r * w[i].r;
    }
    l = std::sqrt(l / 20);
    r = std::sqrt(r / 20);
    double rms = std::sqrt((l * l + r * r) / 2);
    std::printf(
        "audiocheck: silence of %.2f s (loudest 10 ms: RMS %.1f), the bomb at %.2f s, "
        "the blast %.2f s later; the 200 ms after it: RMS %.0f, left %.0f, right %.0f\n",
        best / 100.0, floor, laid / 100.0, (onset - laid) / 100.0, rms, l, r);
    bool ok = true;
    if (rms < 1000 || rms < 100 * (floor + 1)) {
        std::printf("FAIL: the blast is not loud\n");
        ok = false;
    }
    if (l < 1.3 * r) {
        std::printf("FAIL: the blast to the left is not louder on the left\n");
        ok = false;
    }
    return ok ? 0 : 1;
}
