# The anchor of the legacy animation benchmark, run by godot3-server: 1,000 objects of a 20-bone chain,
# each with an AnimationPlayer playing one looping clip of 20 transform tracks (11 keys each). Prints
# the mean frame time with the players playing and, over the same nodes, with them stopped; the
# difference is the animation's cost per frame.
extends SceneTree

const OBJECTS = 1000
const BONES = 20
const WARMUP = 30
const FRAMES = 300

var players = []
var frame = 0
var phase = 0
var started = 0
var playing_usec = 0.0

func _init():
	var anim = Animation.new()
	anim.length = 1.0
	anim.loop = true
	var path = ""
	for b in range(BONES):
		path = ("B%d" % b) if b == 0 else path + "/B%d" % b
		var track = anim.add_track(Animation.TYPE_TRANSFORM)
		anim.track_set_path(track, NodePath(path))
		for k in range(11):
			var rotation = Quat(Vector3(0, 0, 1), 0.3 * sin(float(k + b)))
			anim.transform_track_insert_key(track, k / 10.0, Vector3(0.1 * sin(float(k + b)), 0.1 * k, 0), rotation, Vector3(1, 1, 1))
	for o in range(OBJECTS):
		var root = Spatial.new()
		var parent = root
		for b in range(BONES):
			var bone = Spatial.new()
			bone.name = "B%d" % b
			parent.add_child(bone)
			parent = bone
		var player = AnimationPlayer.new()
		root.add_child(player)
		player.root_node = NodePath("..")
		player.add_animation("walk", anim)
		get_root().add_child(root)
		player.play("walk")
		players.append(player)

func _idle(_delta):
	frame += 1
	if frame == WARMUP:
		started = OS.get_ticks_usec()
	elif frame == WARMUP + FRAMES:
		var mean = float(OS.get_ticks_usec() - started) / FRAMES
		if phase == 0:
			playing_usec = mean
			for p in players:
				p.stop(false)
			phase = 1
			frame = 0
		else:
			print("godot playing: %.1f us per frame" % playing_usec)
			print("godot stopped: %.1f us per frame" % mean)
			print("godot animation: %.4f us per bone" % ((playing_usec - mean) / (OBJECTS * BONES)))
			quit()
	return false
