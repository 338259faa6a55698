// The built Standalone plays through JACK: a private jackd on its dummy backend, the Standalone
// started on its JACK device, a 1 kHz tone fed into its inputs through JACK and what comes out
// of its outputs recorded and measured. Exits 77 (a CTest skip) when JACK cannot start here.
//
//   vela_standalone_jack_test <path of the built Standalone>

#include <jack/jack.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int skipped = 77;
constexpr double toneHz = 1000.0;
constexpr float tonePeak = 0.1f; // -20 dBFS peak, -23 dBFS RMS
constexpr double recordSeconds = 2.0;

using Clock = std::chrono::steady_clock;

pid_t spawn (const std::vector<std::string>& args, const std::string& logFile)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    pid_t pid = -1;
    if (posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;

    posix_spawn_file_actions_destroy (&actions);
    return pid;
}

bool hasExited (pid_t pid)
{
    int status = 0;
    return waitpid (pid, &status, WNOHANG) == pid;
}

void stop (pid_t pid)
{
    if (pid <= 0)
        return;

    kill (pid, SIGTERM);

    for (int i = 0; i < 50; ++i)
    {
        if (hasExited (pid))
            return;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

std::string readFile (const std::filesystem::path& path)
{
    std::ifstream in (path);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

// Our side of the connection: plays the tone, records what comes back.
struct ToneClient
{
    jack_client_t* client = nullptr;
    jack_port_t* out[2] {};
    jack_port_t* in[2] {};
    double phase = 0.0, phaseStep = 0.0;
    std::vector<float> recorded[2];
    std::atomic<size_t> written { 0 };
    std::atomic<bool> recording { false };

    static int process (jack_nframes_t frames, void* self) { return static_cast<ToneClient*> (self)->run (frames); }

    int run (jack_nframes_t frames)
    {
        auto* l = static_cast<float*> (jack_port_get_buffer (out[0], frames));
        auto* r = static_cast<float*> (jack_port_get_buffer (out[1], frames));

        for (jack_nframes_t i = 0; i < frames; ++i)
        {
            l[i] = r[i] = tonePeak * (float) std::sin (phase);
            phase = std::fmod (phase + phaseStep, 2.0 * M_PI);
        }

        if (! recording.load())
            return 0;

        auto position = written.load();

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto* back = static_cast<const float*> (jack_port_get_buffer (in[ch], frames));

            for (jack_nframes_t i = 0; i < frames && position + i < recorded[ch].size(); ++i)
                recorded[ch][position + i] = back[i];
        }

        written.store (std::min (position + frames, recorded[0].size()));
        return 0;
    }
};

struct Level
{
    double rmsDb, toneShare;
};

// RMS in dBFS, and the share of the power at the tone's frequency (a single-bin DFT).
Level measure (const float* x, size_t n, double rate)
{
    double power = 0.0, re = 0.0, im = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        power += (double) x[i] * x[i];
        const double w = 2.0 * M_PI * toneHz * (double) i / rate;
        re += x[i] * std::cos (w);
        im += x[i] * std::sin (w);
    }

    const double meanPower = power / (double) n;
    const double tonePower = 2.0 * (re * re + im * im) / ((double) n * (double) n);
    return { 10.0 * std::log10 (meanPower + 1.0e-30), meanPower > 0.0 ? tonePower / meanPower : 0.0 };
}

// The median over windows of 20 periods: on a loaded machine the dummy backend now and then
// skips a cycle, which breaks the tone's phase in that window and no other.
Level medianOverWindows (const std::vector<float>& x, double rate, int& glitchedWindows)
{
    const auto window = (size_t) std::lround (20.0 * rate / toneHz);
    std::vector<double> levels, shares;

    for (size_t start = 0; start + window <= x.size(); start += window)
    {
        const auto level = measure (x.data() + start, window, rate);
        levels.push_back (level.rmsDb);
        shares.push_back (level.toneShare);
    }

    glitchedWindows = (int) std::count_if (shares.begin(), shares.end(), [] (double s) { return s < 0.9; });
    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    std::nth_element (shares.begin(), shares.begin() + (long) shares.size() / 2, shares.end());
    return { levels[levels.size() / 2], shares[shares.size() / 2] };
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vela_standalone_jack_test <standalone>" << std::endl;
        return 2;
    }

    const std::string standalone = argv[1];

    if (std::system ("command -v jackd >/dev/null 2>&1") != 0)
    {
        std::cout << "SKIPPED: jackd is not installed (package jackd2)" << std::endl;
        return skipped;
    }

    if (std::getenv ("DISPLAY") == nullptr)
    {
        std::cerr << "the Standalone needs an X display (make test runs the tests under Xvfb)" << std::endl;
        return 1;
    }

    char pattern[] = "/tmp/vela-jack-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        return 1;

    const std::filesystem::path scratch (pattern);
    const auto server = "vela-test-" + std::to_string (getpid());
    setenv ("JACK_DEFAULT_SERVER", server.c_str(), 1);
    setenv ("JACK_NO_START_SERVER", "1", 1);

    // libjack reports every refused connection while the server starts; the test says what matters.
    jack_set_error_function ([] (const char*) {});
    jack_set_info_function ([] (const char*) {});

    pid_t jackd = -1, app = -1;
    ToneClient tone;
    int result = 1;

    const auto finish = [&] (int code)
    {
        if (tone.client != nullptr)
            jack_client_close (tone.client);

        stop (app);
        stop (jackd);
        std::filesystem::remove_all (scratch);
        return code;
    };

    // A private server, not real-time (CI has no real-time rights), 48 kHz, 256-sample periods.
    jackd = spawn ({ "jackd", "-n", server, "-r", "-d", "dummy", "-r", "48000", "-p", "256" }, scratch / "jackd.log");

    for (auto until = Clock::now() + std::chrono::seconds (10); tone.client == nullptr && Clock::now() < until;)
    {
        jack_status_t status {};
        tone.client = jack_client_open ("vela-jack-test", JackNoStartServer, &status);

        if (tone.client == nullptr)
        {
            if (jackd <= 0 || hasExited (jackd))
            {
                jackd = -1;
                break;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (100));
        }
    }

    if (tone.client == nullptr)
    {
        std::cout << "SKIPPED: JACK could not start here:\n" << readFile (scratch / "jackd.log") << std::endl;
        return finish (skipped);
    }

    const double rate = jack_get_sample_rate (tone.client);
    tone.phaseStep = 2.0 * M_PI * toneHz / rate;

    for (auto& channel : tone.recorded)
        channel.assign ((size_t) (recordSeconds * rate), 0.0f);

    tone.out[0] = jack_port_register (tone.client, "tone_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    tone.out[1] = jack_port_register (tone.client, "tone_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    tone.in[0] = jack_port_register (tone.client, "back_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    tone.in[1] = jack_port_register (tone.client, "back_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (tone.client, ToneClient::process, &tone);

    if (jack_activate (tone.client) != 0)
    {
        std::cerr << "cannot activate the test's JACK client" << std::endl;
        return finish (1);
    }

    // The Standalone with a home of its own: its settings choose the JACK device and leave the
    // input unmuted; the preset and settings folders are empty, so it starts at the defaults.
    const auto home = scratch / "home";
    std::filesystem::create_directories (home / ".config");
    std::ofstream (home / ".config" / "Vela Strix.settings")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
           "  <VALUE name=\"shouldMuteInput\" val=\"0\"/>\n"
           "  <VALUE name=\"audioSetup\">\n"
           "    <DEVICESETUP deviceType=\"JACK\" audioOutputDeviceName=\"system\" audioInputDeviceName=\"system\""
           " audioDeviceInChans=\"11\" audioDeviceOutChans=\"11\"/>\n"
           "  </VALUE>\n</PROPERTIES>\n";

    setenv ("HOME", home.c_str(), 1);
    setenv ("VELA_PRESET_DIR", (scratch / "presets").c_str(), 1);
    setenv ("VELA_CONFIG_DIR", (scratch / "config").c_str(), 1);
    app = spawn ({ standalone }, scratch / "standalone.log");

    const std::string ports[4] = { "Vela Strix:in_1", "Vela Strix:in_2", "Vela Strix:out_1", "Vela Strix:out_2" };

    const auto portsThere = [&]
    {
        for (const auto& p : ports)
            if (jack_port_by_name (tone.client, p.c_str()) == nullptr)
                return false;
        return true;
    };

    for (auto until = Clock::now() + std::chrono::seconds (60); ! portsThere();)
    {
        if (app <= 0 || hasExited (app) || Clock::now() > until)
        {
            app = app > 0 && ! hasExited (app) ? app : -1;
            std::cerr << "the Standalone never showed its JACK ports; its output:\n" << readFile (scratch / "standalone.log") << std::endl;
            return finish (1);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }

    // The ports appear before the Standalone's client is active, and JACK refuses to connect
    // the ports of an inactive client: try again for a while (a connection made is kept).
    const auto connect = [&] (const char* from, const char* to)
    {
        const int result = jack_connect (tone.client, from, to);
        return result == 0 || result == EEXIST;
    };
    const auto connectAll = [&]
    {
        return connect (jack_port_name (tone.out[0]), ports[0].c_str()) && connect (jack_port_name (tone.out[1]), ports[1].c_str())
               && connect (ports[2].c_str(), jack_port_name (tone.in[0])) && connect (ports[3].c_str(), jack_port_name (tone.in[1]));
    };

    bool connected = connectAll();

    for (auto until = Clock::now() + std::chrono::seconds (30); ! connected && Clock::now() < until && ! hasExited (app);)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
        connected = connectAll();
    }

    if (! connected)
    {
        std::cerr << "cannot connect the test's ports to the Standalone" << std::endl;
        return finish (1);
    }

    // Half a second for the connections and the filters to settle, then the recording.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    tone.recording = true;

    for (auto until = Clock::now() + std::chrono::seconds (30); tone.written.load() < tone.recorded[0].size();)
    {
        if (Clock::now() > until)
        {
            std::cerr << "JACK recorded only " << tone.written.load() << " samples in 30 s" << std::endl;
            return finish (1);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }

    const double inputDb = 20.0 * std::log10 (tonePeak / std::sqrt (2.0));
    result = 0;

    for (int ch = 0; ch < 2; ++ch)
    {
        int glitched = 0;
        const auto level = medianOverWindows (tone.recorded[ch], rate, glitched);
        std::printf ("channel %d: tone in %.2f dBFS RMS, back from the Standalone %.2f dBFS RMS (%+.2f dB), %.1f %% of it at %.0f Hz"
                     " (medians over windows of 20 periods; %d window(s) broken by skipped JACK cycles)\n",
                     ch + 1, inputDb, level.rmsDb, level.rmsDb - inputDb, 100.0 * level.toneShare, toneHz, glitched);

        // The defaults pass 1 kHz at about unity gain (filters open, fully wet, no drive).
        if (std::abs (level.rmsDb - inputDb) > 3.0 || level.toneShare < 0.9)
        {
            std::printf ("channel %d: expected the tone back within 3 dB, at least 90 %% at %.0f Hz\n", ch + 1, toneHz);
            result = 1;
        }
    }

    return finish (result);
}
