-- Drives Ardour headless (ardour7-lua) for run-daw-test.sh. Everything comes from the
-- environment:
--   VELA_DAW_MODE      create | reopen
--   VELA_DAW_FORMAT    LV2 | VST3 | none (a session without the plug-in)
--   VELA_DAW_DIR       session folder; VELA_DAW_NAME its name
--   VELA_DAW_SECONDS   length of the recorded input (create)
--   VELA_DAW_SETTINGS  "Key=value;Key=value": controls to set through Ardour (create); the
--                      key is a VST3 control's name or an LV2 parameter's identifier
--   VELA_DAW_REPORT    file the results are written to, one tab-separated record a line
-- create: records the Dummy backend's noise onto a stereo track, inserts the plug-in, saves a
-- snapshot "<name>-fresh", sets the controls, saves. reopen: loads the session, reports, saves
-- a snapshot "<name>-reopened". Both report Ardour's view of every control of the plug-in.

local mode = os.getenv ("VELA_DAW_MODE")
local format = os.getenv ("VELA_DAW_FORMAT")
local dir = os.getenv ("VELA_DAW_DIR")
local name = os.getenv ("VELA_DAW_NAME")
local report = assert (io.open (os.getenv ("VELA_DAW_REPORT"), "w"))

local function say (...)
	report:write (table.concat ({ ... }, "\t") .. "\n")
	report:flush ()
end

local function wait_cycles (n)
	-- process callbacks run the plug-in: let it answer before Ardour is asked
	for _ = 1, n do ARDOUR.LuaAPI.wait_for_process_callback (1, 1000) end
	ARDOUR.LuaAPI.usleep (100000)
end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
backend:set_device_name ("Uniform White Noise")
backend:set_sample_rate (48000)
backend:set_buffer_size (1024)
backend:set_driver ("10x Speed")
assert (AudioEngine:start (false) == 0, "the Dummy backend did not start")

local function report_controls (tag, proc)
	local auto = proc:to_automatable ()
	local count = 0
	for param in auto:all_automatable_params ():iter () do
		local ac = auto:automation_control (param, false)
		if not ac:isnil () then
			count = count + 1
			say ("control", tag, ac:name (), string.format ("%.9g", ac:get_value ()),
			     string.format ("%.9g", ac:desc ().lower), string.format ("%.9g", ac:desc ().upper),
			     tostring (param:type ()))
		end
	end
	say ("controls", tag, count)
	say ("latency", tag, proc:signal_latency ())
end

local function the_plugin (track)
	local proc = track:nth_plugin (0)
	assert (not proc:isnil (), "no plug-in on the track")
	return proc
end

if mode == "create" then
	assert (create_session (dir, name, 48000), "could not create the session")
	local tracks = Session:new_audio_track (2, 2, nil, 1, "Vela", ARDOUR.PresentationInfo.max_order,
	                                        ARDOUR.TrackMode.Normal, true)
	local track = tracks:front ()
	wait_cycles (4)

	-- The input: the backend's noise, recorded as a user would.
	local seconds = tonumber (os.getenv ("VELA_DAW_SECONDS"))
	track:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	Session:maybe_enable_record (false)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	local started = os.time ()
	while Session:transport_sample () < 48000 * seconds and os.time () - started < 120 do
		ARDOUR.LuaAPI.usleep (20000)
	end
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	while Session:transport_rolling () do ARDOUR.LuaAPI.usleep (20000) end
	wait_cycles (8)
	track:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
	Session:disable_record (false, false)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	for region in track:playlist ():region_list ():iter () do
		say ("region", region:name (), region:position ():samples (), region:length ():samples ())
	end

	if format == "none" then
		Session:save_state ("", false, false, false, false, false)
		say ("done", mode)
		report:close ()
		close_session ()
		return
	end

	local type = format == "LV2" and ARDOUR.PluginType.LV2 or ARDOUR.PluginType.VST3
	local proc = ARDOUR.LuaAPI.new_plugin (Session, "Vela Strix", type, "")
	assert (not proc:isnil (), "Ardour did not find the " .. format)
	assert (track:add_processor_by_index (proc, 0, nil, true) == 0, "Ardour could not insert the " .. format)
	local insert = proc:to_plugininsert ()
	say ("instantiated", insert:plugin (0):name (), insert:plugin (0):unique_id (), insert:get_count (),
	     insert:input_streams ():n_audio (), insert:sidechain_input ():isnil () and 0 or 1)
	wait_cycles (8)
	report_controls ("fresh", proc)
	Session:save_state (name .. "-fresh", false, false, false, false, false)

	local auto = proc:to_automatable ()
	for setting in string.gmatch (os.getenv ("VELA_DAW_SETTINGS") or "", "[^;]+") do
		local key, value = string.match (setting, "^(.-)=(.*)$")
		local done = false
		for param in auto:all_automatable_params ():iter () do
			-- a VST3 control is named after the parameter; an LV2 one "property-<URI>:<id>"
			local control_name = auto:automation_control (param, false):name ()
			if not done and (control_name == key or control_name:sub (-#key - 1) == ":" .. key) then
				auto:automation_control (param, false):set_value (tonumber (value), PBD.GroupControlDisposition.NoGroup)
				done = true
			end
		end
		assert (done, "no control named " .. key)
	end
	wait_cycles (8)
	report_controls ("set", proc)
	Session:save_state ("", false, false, false, false, false)
elseif mode == "reopen" then
	assert (load_session (dir, name), "could not load the session")
	wait_cycles (8)
	local track = Session:route_by_name ("Vela"):to_track ()
	local proc = the_plugin (track)
	report_controls ("reopened", proc)
	Session:save_state (name .. "-reopened", false, false, false, false, false)
end

say ("done", mode)
report:close ()
close_session ()
