# The anchor of the animation benchmarks, run by godot3-server: 1,000 objects of a 20-bone chain,
# each with an AnimationPlayer holding one looping clip of 20 transform tracks (11 keys each), run
# for 600 frames and then quit. With "--idle" the same nodes and players are built but not played:
# the difference of the two runs' CPU time is the animation's cost.
extends SceneTree

const OBJECTS = 1000
const BONES = 20
const FRAMES = 600

var frame = 0

func _init():
	var idle = "--idle" in OS.get_cmdline_args()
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
		if not idle:
			player.play("walk")

func _idle(_delta):
	frame += 1
	if frame >= FRAMES:
		quit()
	return false
